import { isoAt } from '../../infra/clock.js';
import { addDays } from '../../infra/local-time.js';
import { isKnownZone, localMidnightMs } from '../../infra/zone-offsets.js';
import type { UserRow } from '../accounts/users-repository.js';
import type { WorkspaceRow } from '../workspaces/workspaces-repository.js';

/** The zone a viewer's days are counted in: theirs, else the workspace's, else UTC. */
export function viewerZone(user: Pick<UserRow, 'timezone'> | null, workspace: Pick<WorkspaceRow, 'default_timezone'> | null): string {
  for (const zone of [user?.timezone, workspace?.default_timezone]) {
    if (zone && isKnownZone(zone)) return zone;
  }
  return 'UTC';
}

/** Instants bounding the local days `from` to `to`, both inclusive: [midnight of from, midnight after to). */
export function dayRangeInstants(from: string, to: string, zone: string): { start: string; end: string } {
  return { start: isoAt(localMidnightMs(from, zone)), end: isoAt(localMidnightMs(addDays(to, 1), zone)) };
}
