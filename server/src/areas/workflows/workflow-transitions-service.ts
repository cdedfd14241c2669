import { ApiError, badRequest, found } from '../../infra/errors.js';
import { requireTeamSteward } from '../teams/team-stewards.js';
import type { TeamsRepository } from '../teams/teams-repository.js';
import type { TaskStatus } from '../work-items/tasks-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import { TASK_STATUS_OF_CATEGORY } from './workflow-templates.js';
import type { Transition, WorkflowTransitionsRepository } from './workflow-transitions-repository.js';
import type { StatusRow, WorkflowsRepository } from './workflows-repository.js';

const TASK_STATUS_LABELS: Record<TaskStatus, string> = { pending: 'Open', in_progress: 'In Progress', done: 'Done', cancelled: 'Cancelled' };

const refused = (message: string) => new ApiError(409, 'TRANSITION_NOT_ALLOWED', message);

/**
 * The moves a team allows between its workflow statuses, and their enforcement on tasks. A team with no moves set
 * lets a task go from any status to any other; once one is set, only the listed moves are allowed.
 */
export class WorkflowTransitionsService {
  constructor(private readonly deps: { teams: TeamsRepository; workflows: WorkflowsRepository; transitions: WorkflowTransitionsRepository }) {}

  list(member: MemberRow, teamId: string): Transition[] {
    found(this.deps.teams.find(member.workspace_id, teamId), 'Team');
    return this.deps.transitions.list(teamId);
  }

  /** Replaces the team's moves with the given ones (an empty list frees every move). */
  replace(member: MemberRow, teamId: string, transitions: readonly Transition[]): Transition[] {
    found(this.deps.teams.find(member.workspace_id, teamId), 'Team');
    requireTeamSteward(this.deps.teams, member, teamId, "a team's status transitions");
    const statuses = new Set(this.deps.workflows.statuses(teamId).map((status) => status.status_id));
    for (const move of transitions) {
      for (const statusId of [move.from_status_id, move.to_status_id]) {
        if (!statuses.has(statusId)) throw badRequest(`Status ${statusId} is not one of this team's workflow statuses`);
      }
      if (move.from_status_id === move.to_status_id) throw badRequest('A status cannot be a move to itself');
    }
    this.deps.transitions.replace(teamId, transitions);
    return this.deps.transitions.list(teamId);
  }

  /** Refuses a task's move between two of the team's statuses when the team does not allow it. */
  checkMove(teamId: string, fromStatusId: string, toStatusId: string): void {
    const rules = this.rules(teamId);
    if (!rules || rules.allowed(fromStatusId).some((status) => status.status_id === toStatusId)) return;
    throw refused(`A task in “${rules.name(fromStatusId)}” cannot move to “${rules.name(toStatusId)}”. ${rules.nextText(fromStatusId)}`);
  }

  /** Refuses taking a task out of its workflow status when the team enforces moves. */
  checkLeave(teamId: string, fromStatusId: string): void {
    const rules = this.rules(teamId);
    if (rules) throw refused(`A task in “${rules.name(fromStatusId)}” must stay in one of the team's statuses. ${rules.nextText(fromStatusId)}`);
  }

  /**
   * The team status a task goes to when only its own status is changed: the first allowed next status (by the
   * list's order) that stands for that status. Null when the team enforces no moves (the workflow status stays).
   */
  statusForPlainChange(teamId: string, fromStatusId: string, status: TaskStatus): StatusRow | null {
    const rules = this.rules(teamId);
    if (!rules) return null;
    const next = rules.allowed(fromStatusId).find((candidate) => TASK_STATUS_OF_CATEGORY[candidate.category] === status);
    if (next) return next;
    throw refused(`A task in “${rules.name(fromStatusId)}” cannot become ${TASK_STATUS_LABELS[status]}. ${rules.nextText(fromStatusId)}`);
  }

  private rules(teamId: string) {
    const moves = this.deps.transitions.list(teamId);
    if (moves.length === 0) return null;
    const statuses = this.deps.workflows.statuses(teamId);
    const byId = new Map(statuses.map((status) => [status.status_id, status]));
    const allowed = (fromStatusId: string) =>
      statuses.filter((status) => moves.some((move) => move.from_status_id === fromStatusId && move.to_status_id === status.status_id));
    const name = (statusId: string) => byId.get(statusId)?.name ?? 'a removed status';
    const nextText = (fromStatusId: string) => {
      const next = allowed(fromStatusId).map((status) => `“${status.name}”`);
      return next.length === 0 ? `From “${name(fromStatusId)}” no move is allowed.` : `From “${name(fromStatusId)}” it can move to ${next.join(', ')}.`;
    };
    return { allowed, name, nextText };
  }
}
