import { forbidden } from '../../infra/errors.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { TeamsRepository } from './teams-repository.js';

/**
 * Whether the member may change how a team works: owners and admins everywhere, a lead on the team they lead and
 * every team nested under it (as for team reports).
 */
export function stewardsTeam(teams: TeamsRepository, member: MemberRow, teamId: string): boolean {
  if (member.role === 'owner' || member.role === 'admin') return true;
  return teams.subtreeOf(member.workspace_id, teams.ledBy(member.actor_id)).includes(teamId);
}

export function requireTeamSteward(teams: TeamsRepository, member: MemberRow, teamId: string, what: string): void {
  if (!stewardsTeam(teams, member, teamId)) throw forbidden(`Only owners, admins and the team's leads can change ${what}`);
}
