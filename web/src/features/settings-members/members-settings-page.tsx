import { useCallback, useEffect, useRef, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspace } from '../../core/auth/workspace-provider';
import { SettingsPage } from '../../core/settings/settings-page';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Dialog } from '../../core/ui/dialog';
import { UserPlus } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { ToggleGroup } from '../../core/ui/toggle-group';
import { InviteDialog } from './invite-dialog';
import { MemberRow } from './member-row';
import { splitByActivity, type Member } from './members-api';
import './members-settings.css';
import { TeamNow } from './team-now';

/** The workspace's people and agents, their roles, invitations, and who is working right now. */
export function MembersSettingsPage() {
  const { user } = useAuth();
  const { canInviteMembers, canViewTeamReports } = useWorkspace();
  const manages = user?.role === 'owner' || user?.role === 'admin';
  const [view, setView] = useState<'members' | 'now'>('members');
  const [members, setMembers] = useState<Member[] | null>(null);
  const [inviting, setInviting] = useState(false);
  const [deactivating, setDeactivating] = useState<Member | null>(null);
  const [busy, setBusy] = useState(false);

  // Only the latest load may answer: the role can arrive after a first load has started.
  const latestLoad = useRef(0);
  const load = useCallback(() => {
    const mine = ++latestLoad.current;
    const take = (list: Member[]) => mine === latestLoad.current && setMembers(list);
    apiClient
      .get<{ data: Member[] }>(manages ? '/team/members?include=all' : '/team/members')
      .then((reply) => take(reply.data ?? []))
      .catch(() => take([]));
  }, [manages]);
  useEffect(load, [load]);

  const changeRole = async (member: Member, role: 'member' | 'admin') => {
    try {
      await apiClient.patch(`/team/members/${encodeURIComponent(member.actor_id)}`, { role });
    } catch {
      // The API client has shown the server's reason.
    }
    load();
  };

  const deactivate = async () => {
    if (!deactivating) return;
    setBusy(true);
    try {
      await apiClient.delete(`/team/members/${encodeURIComponent(deactivating.actor_id)}`);
      setDeactivating(null);
      load();
    } catch {
      // The API client has shown the server's reason.
    } finally {
      setBusy(false);
    }
  };

  const { active, inactive } = splitByActivity(members ?? []);
  const row = (member: Member) => (
    <MemberRow key={member.actor_id} member={member} manages={manages} onRoleChange={(m, role) => void changeRole(m, role)} onDeactivate={setDeactivating} />
  );

  const actions = (
    <>
      <ToggleGroup
        label="Team view"
        size="sm"
        value={view}
        onValueChange={(next) => setView(next as 'members' | 'now')}
        options={[
          { value: 'members', label: 'Members' },
          { value: 'now', label: 'Now' },
        ]}
      />
      {manages &&
        (canInviteMembers ? (
          <Button tone="primary" size="sm" icon={UserPlus} onClick={() => setInviting(true)}>
            Invite member
          </Button>
        ) : (
          <span className="settings-page__note">Upgrade to invite members</span>
        ))}
    </>
  );

  return (
    <SettingsPage title="Team" subtitle="Members, roles, and who's in a session right now." actions={actions}>
      {view === 'now' ? (
        <TeamNow />
      ) : (
        <>
          {!canViewTeamReports && <p className="settings-page__note">Cross-member analytics (team reports) need a higher plan.</p>}
          <Card as="section">
            {!members ? (
              <LoadingRegion label="Loading...">
                <Skeleton lines={3} />
              </LoadingRegion>
            ) : active.length === 0 ? (
              <p className="settings-page__muted">No team members yet.</p>
            ) : (
              <ul className="members__list">{active.map(row)}</ul>
            )}
          </Card>
          {inactive.length > 0 && (
            <Card as="section" title="Deactivated" labelledBy="deactivated-title">
              <ul className="members__list">{inactive.map(row)}</ul>
            </Card>
          )}
        </>
      )}
      <InviteDialog open={inviting} onOpenChange={setInviting} members={members ?? []} onInvited={load} />
      <Dialog
        open={deactivating !== null}
        onOpenChange={(open) => !open && setDeactivating(null)}
        title="Deactivate member"
        description={deactivating ? `${deactivating.display_name} will lose access. Their session history is preserved.` : undefined}
        size="sm"
        footer={
          <>
            <Button onClick={() => setDeactivating(null)}>Cancel</Button>
            <Button tone="danger" loading={busy} onClick={() => void deactivate()}>
              Deactivate
            </Button>
          </>
        }
      />
    </SettingsPage>
  );
}
