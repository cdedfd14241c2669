import type { MemberRow } from '../../../areas/workspaces/workspaces-repository.js';
import { forbidden } from '../../../infra/errors.js';

/** Owners and admins manage the workspace's structure and see everyone's time. */
export const isManager = (member: MemberRow) => member.role === 'owner' || member.role === 'admin';

export function requireManager(member: MemberRow, what: string): void {
  if (!isManager(member)) throw forbidden(`Only owners and admins can ${what}`);
}
