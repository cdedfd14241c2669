import { useEffect, useState } from 'react';
import { useSearchParams } from 'react-router';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Card } from '../../core/ui/card';
import { EmptyState } from '../../core/ui/empty-state';
import { Users } from '../../core/ui/icons';
import { Sheet } from '../../core/ui/sheet';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import '../../core/layout/settings/settings-page.css';
import { WorkTypesEditor } from './work-types-editor';
import { WorkflowStatusesEditor } from './workflow-statuses-editor';
import './team-workflows.css';

interface Team {
  team_id: string;
  name: string;
  prefix: string | null;
  depth: number;
  member_ids: string[];
}

/** The teams as a tree; choosing one opens its side panel with the team's workflow statuses and work types. */
export function TeamsPage() {
  const { user } = useAuth();
  const canEdit = user?.role === 'owner' || user?.role === 'admin';
  const [teams, setTeams] = useState<Team[] | null>(null);
  const [params, setParams] = useSearchParams();
  const selectedId = params.get('selected');
  const selected = teams?.find((team) => team.team_id === selectedId) ?? null;

  useEffect(() => {
    apiClient.get<{ data: Team[] }>('/teams').then(
      (answer) => setTeams(answer.data),
      () => setTeams([]),
    );
  }, []);

  const select = (teamId: string | null) =>
    setParams((current) => {
      const next = new URLSearchParams(current);
      if (teamId) next.set('selected', teamId);
      else next.delete('selected');
      return next;
    }, { replace: selectedId !== null });

  return (
    <div className="settings-page teams-page">
      <header>
        <h1 className="settings-page__title">Teams</h1>
        <p className="settings-page__subtitle">Groups that share goals and reporting.</p>
      </header>
      <Card>
        {teams === null ? (
          <LoadingRegion label="Loading teams">
            <Skeleton lines={3} />
          </LoadingRegion>
        ) : teams.length === 0 ? (
          <EmptyState icon={Users} title="No teams yet.">
            Departments and squads show up here once they exist.
          </EmptyState>
        ) : (
          <ul className="teams-tree">
            {teams.map((team) => (
              <li key={team.team_id} style={{ paddingLeft: `${team.depth * 20}px` }}>
                <button type="button" className="teams-tree__team" aria-current={team.team_id === selectedId || undefined} onClick={() => select(team.team_id)}>
                  <span>{team.prefix ? `${team.name} (${team.prefix})` : team.name}</span>
                  <span className="settings-page__muted">{`${team.member_ids.length} ${team.member_ids.length === 1 ? 'member' : 'members'}`}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </Card>
      <Sheet open={selected !== null} onOpenChange={(open) => !open && select(null)} title={selected?.name ?? ''} description="How this team's work is described.">
        {selected && (
          <div className="teams-panel">
            <WorkspaceLink to={`/teams/${selected.team_id}`}>Open team page</WorkspaceLink>
            <WorkflowStatusesEditor teamId={selected.team_id} canEdit={canEdit} />
            <WorkTypesEditor teamId={selected.team_id} canEdit={canEdit} />
          </div>
        )}
      </Sheet>
    </div>
  );
}
