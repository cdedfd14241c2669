import { useCallback, useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Card } from '../../core/ui/card';
import { IconButton } from '../../core/ui/button';
import { RefreshCw } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { MemberAvatar } from './member-row';
import type { TeammateActivity } from './members-api';

/** Who is working right now, among teammates who share their activity: project and goal only. */
export function TeamNow() {
  const [teammates, setTeammates] = useState<TeammateActivity[] | null>(null);
  const load = useCallback(() => {
    apiClient
      .get<{ data: TeammateActivity[] }>('/team/activity')
      .then((reply) => setTeammates(reply.data ?? []))
      .catch(() => setTeammates([]));
  }, []);
  useEffect(load, [load]);

  const working = (teammates ?? []).filter((mate) => mate.active_session);
  return (
    <Card as="section" actions={<IconButton label="Refresh" icon={RefreshCw} onClick={load} />}>
      <p className="settings-page__note">Teammates who opted in — project &amp; goal only, no session details.</p>
      {!teammates ? (
        <LoadingRegion label="Loading team activity">
          <Skeleton lines={3} />
        </LoadingRegion>
      ) : working.length === 0 ? (
        <div className="settings-page__stack">
          <p>No teammates sharing activity right now.</p>
          <p className="settings-page__note">Members can opt in or out in Settings → Profile.</p>
        </div>
      ) : (
        <ul className="members__list">
          {working.map((mate) => (
            <li key={mate.actor_id} className="members__row">
              <MemberAvatar member={mate} />
              <div className="members__main">
                <strong>
                  <WorkspaceLink to={`/members/${encodeURIComponent(mate.actor_id)}`}>{mate.display_name}</WorkspaceLink>
                </strong>
                <span className="settings-page__note">
                  {[mate.active_session?.project_name, mate.active_session?.goal_title].filter(Boolean).join(' · ') || 'In a session'}
                </span>
              </div>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
