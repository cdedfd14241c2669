// One team's own page: where it sits in the tree, its members and leads, its sub-teams and assigned goals, who hears
// about those goals, its capacity over the next two weeks, and how its work is described (workflow statuses, the
// moves allowed between them, and work types).
import { useCallback, useEffect, useState } from 'react';
import { useParams } from 'react-router';
import { useAuth } from '../../core/auth/auth-provider';
import { formatHours } from '../../core/dates/duration-format';
import { addDays, dateInZone, userZone } from '../../core/dates/local-dates';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { EmptyState } from '../../core/ui/empty-state';
import { Users } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import '../../core/layout/settings/settings-page.css';
import {
  addToTeam, fetchAllTeams, fetchPeople, fetchRoster, fetchSubTeams, fetchTeam, fetchTeamCapacity, fetchTeamGoals, removeFromTeam, setLead,
  type Person, type TeamCapacity, type TeamDetail, type TeamGoal, type TeamMember, type TeamSummary,
} from './team-api';
import { TeamDetailsCard } from './team-details-card';
import { TeamNotificationSettings } from './team-notification-settings';
import { WorkTypesEditor } from './work-types-editor';
import { WorkflowStatusesEditor } from './workflow-statuses-editor';
import { WorkflowTransitionsEditor } from './workflow-transitions-editor';
import './team-workflows.css';

const CAPACITY_DAYS = 14;

function Loading({ label }: { label: string }) {
  return (
    <LoadingRegion label={label}>
      <Skeleton lines={3} />
    </LoadingRegion>
  );
}

function MembersCard({ teamId, canEdit }: { teamId: string; canEdit: boolean }) {
  const [roster, setRoster] = useState<TeamMember[] | null>(null);
  const [people, setPeople] = useState<Person[]>([]);
  const load = useCallback(() => {
    fetchRoster(teamId).then(setRoster, () => setRoster([]));
  }, [teamId]);
  useEffect(load, [load]);
  useEffect(() => {
    if (canEdit) fetchPeople().then((all) => setPeople(all.filter((person) => person.actor_type !== 'agent')), () => setPeople([]));
  }, [canEdit]);

  // Failures are toasted by the API client; the roster reloads either way.
  const act = (change: Promise<unknown>) => void change.catch(() => undefined).finally(load);
  const outside = people.filter((person) => !roster?.some((member) => member.actor_id === person.actor_id));

  return (
    <Card title={roster ? `Members (${roster.length})` : 'Members'}>
      {roster === null ? (
        <Loading label="Loading members" />
      ) : roster.length === 0 ? (
        <EmptyState icon={Users} title="No members yet.">
          {canEdit ? 'Add people below; a lead can then plan their capacity.' : 'An owner or admin adds people to a team.'}
        </EmptyState>
      ) : (
        <ul className="team-roster" aria-label="Team members">
          {roster.map((member) => (
            <li key={member.actor_id} className="team-roster__row">
              <span className="team-roster__name">{member.display_name}</span>
              {member.is_lead && <Badge tone="accent">Lead</Badge>}
              {!member.is_active && <Badge>Deactivated</Badge>}
              {canEdit && (
                <span className="team-roster__actions">
                  <Button size="sm" tone="ghost" onClick={() => act(setLead(teamId, member.actor_id, !member.is_lead))}>
                    {member.is_lead ? 'Remove lead' : 'Make lead'}
                  </Button>
                  <Button size="sm" tone="ghost" onClick={() => act(removeFromTeam(teamId, member.actor_id))}>
                    Remove
                  </Button>
                </span>
              )}
            </li>
          ))}
        </ul>
      )}
      {canEdit && outside.length > 0 && (
        <div className="team-roster__add">
          <Select
            label="Add member"
            size="sm"
            value={undefined}
            placeholder="Add member…"
            onValueChange={(actorId) => act(addToTeam(teamId, actorId))}
            options={outside.map((person) => ({ value: person.actor_id, label: person.display_name }))}
          />
        </div>
      )}
    </Card>
  );
}

function CapacityCard({ teamId }: { teamId: string }) {
  const { user } = useAuth();
  const from = dateInZone(Date.now(), userZone(user?.timezone));
  const to = addDays(from, CAPACITY_DAYS - 1);
  const [capacity, setCapacity] = useState<TeamCapacity | 'refused' | null>(null);
  useEffect(() => {
    setCapacity(null);
    fetchTeamCapacity(teamId, from, to).then(setCapacity, () => setCapacity('refused'));
  }, [teamId, from, to]);

  const reportLink = `/reports?tab=capacity&preset=next_14d&scope=team&team_id=${encodeURIComponent(teamId)}`;
  return (
    <Card title="Capacity, next 14 days" actions={<WorkspaceLink to={reportLink}>Open in Reports</WorkspaceLink>}>
      {capacity === null ? (
        <Loading label="Loading capacity" />
      ) : capacity === 'refused' ? (
        <EmptyState title="Capacity is for people who lead a team.">Ask an admin to make you a lead of this team.</EmptyState>
      ) : capacity.totals.headcount === 0 ? (
        <EmptyState title="Nobody in scope for this range." />
      ) : (
        <dl className="team-figures">
          <div>
            <dt>People</dt>
            <dd>{capacity.totals.headcount}</dd>
          </div>
          <div>
            <dt>Available</dt>
            <dd>{formatHours(capacity.totals.available_minutes)}</dd>
          </div>
          <div>
            <dt>Committed</dt>
            <dd>
              {capacity.totals.committed_pct}% · {formatHours(capacity.totals.committed_minutes)} planned
            </dd>
          </div>
          <div>
            <dt>Time off</dt>
            <dd>{formatHours(capacity.totals.absence_minutes)}</dd>
          </div>
        </dl>
      )}
    </Card>
  );
}

/** The teams below this one and the goals assigned to it, each a link to its own page. */
function StructureCard({ teamId }: { teamId: string }) {
  const [subTeams, setSubTeams] = useState<TeamSummary[] | null>(null);
  const [goals, setGoals] = useState<TeamGoal[] | null>(null);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    setSubTeams(null);
    setGoals(null);
    setFailed(false);
    Promise.all([fetchSubTeams(teamId), fetchTeamGoals(teamId)]).then(
      ([teams, assigned]) => {
        setSubTeams(teams);
        setGoals(assigned);
      },
      () => setFailed(true),
    );
  }, [teamId]);

  if (failed) return <Card title="Sub-teams and goals"><p role="alert">Couldn't load the sub-teams and goals. Reload to try again.</p></Card>;
  if (!subTeams || !goals) return <Card title="Sub-teams and goals"><Loading label="Loading sub-teams and goals" /></Card>;
  return (
    <Card title="Sub-teams and goals">
      <div className="team-page__structure">
        <section aria-labelledby="team-sub-teams">
          <h3 id="team-sub-teams" className="team-page__subheading">Sub-teams</h3>
          {subTeams.length === 0 ? (
            <p className="team-page__none">No sub-teams.</p>
          ) : (
            <ul className="team-page__links">
              {subTeams.map((child) => (
                <li key={child.team_id}>
                  <WorkspaceLink to={`/teams/${child.team_id}`}>{child.name}</WorkspaceLink>
                  <span className="team-page__meta">{child.member_ids.length === 1 ? '1 member' : `${child.member_ids.length} members`}</span>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section aria-labelledby="team-goals">
          <h3 id="team-goals" className="team-page__subheading">Assigned goals</h3>
          {goals.length === 0 ? (
            <p className="team-page__none">No goals are assigned to this team. Assign one from the goal's page.</p>
          ) : (
            <ul className="team-page__links">
              {goals.map((goal) => (
                <li key={goal.goal_id}>
                  <WorkspaceLink to={`/goals/${goal.goal_id}`}>{goal.title || '(untitled goal)'}</WorkspaceLink>
                  {goal.status !== 'active' && <Badge>{goal.status === 'completed' ? 'Completed' : 'Cancelled'}</Badge>}
                </li>
              ))}
            </ul>
          )}
        </section>
      </div>
    </Card>
  );
}

/** A team's page at "teams/:id", with the sub-teams' people counted in its capacity. */
export function TeamPage() {
  const { id = '' } = useParams();
  const { user } = useAuth();
  const canEdit = user?.role === 'owner' || user?.role === 'admin';
  const [team, setTeam] = useState<TeamDetail | 'missing' | null>(null);
  const [version, setVersion] = useState(0);
  const [statusesVersion, setStatusesVersion] = useState(0);
  // The team's leads (and those of the teams above it) steer how it works, as the server allows.
  const [leads, setLeads] = useState(false);
  useEffect(() => {
    fetchAllTeams().then((all) => setLeads(all.some((each) => each.team_id === id && each.can_report_on === true)), () => setLeads(false));
  }, [id]);
  const canSteer = canEdit || leads;
  useEffect(() => {
    if (version === 0) setTeam(null);
    fetchTeam(id).then(setTeam, () => setTeam('missing'));
  }, [id, version]);

  if (team === null) {
    return (
      <div className="settings-page">
        <Loading label="Loading team" />
      </div>
    );
  }
  if (team === 'missing') {
    return (
      <div className="settings-page">
        <EmptyState icon={Users} title="This team could not be found." action={<WorkspaceLink to="/teams">All teams</WorkspaceLink>}>
          It may have been removed, or it belongs to another workspace.
        </EmptyState>
      </div>
    );
  }

  return (
    <div className="settings-page team-page">
      <header className="settings-page__header">
        <div>
          <h1 className="settings-page__title">{team.prefix ? `${team.name} (${team.prefix})` : team.name}</h1>
          <p className="settings-page__subtitle">
            {team.parent_team_id ? (
              <>
                Part of <WorkspaceLink to={`/teams/${team.parent_team_id}`}>{team.parent_name}</WorkspaceLink>
              </>
            ) : (
              'A top-level team'
            )}
          </p>
        </div>
        <WorkspaceLink to="/teams">All teams</WorkspaceLink>
      </header>
      <TeamDetailsCard team={team} canEdit={canEdit} onSaved={() => setVersion((n) => n + 1)} />
      <MembersCard teamId={team.team_id} canEdit={canEdit} />
      <StructureCard key={version} teamId={team.team_id} />
      <TeamNotificationSettings teamId={team.team_id} canEdit={canSteer} />
      <CapacityCard teamId={team.team_id} />
      <Card title="How this team describes its work">
        <div className="teams-panel">
          <WorkflowStatusesEditor teamId={team.team_id} canEdit={canEdit} onChanged={() => setStatusesVersion((n) => n + 1)} />
          <WorkTypesEditor teamId={team.team_id} canEdit={canEdit} />
        </div>
      </Card>
      <WorkflowTransitionsEditor teamId={team.team_id} canEdit={canSteer} version={statusesVersion} />
    </div>
  );
}
