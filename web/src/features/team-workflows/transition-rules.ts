// The moves a team allows between its workflow statuses, as the editor changes and describes them.
import type { WorkflowTransition } from './team-api';
import type { WorkflowStatus } from './workflow-rules';

export const allowsMove = (moves: readonly WorkflowTransition[], from: string, to: string) =>
  moves.some((move) => move.from_status_id === from && move.to_status_id === to);

/** The moves with the one from `from` to `to` added or taken away. */
export function toggleMove(moves: readonly WorkflowTransition[], from: string, to: string): WorkflowTransition[] {
  return allowsMove(moves, from, to)
    ? moves.filter((move) => !(move.from_status_id === from && move.to_status_id === to))
    : [...moves, { from_status_id: from, to_status_id: to }];
}

/** Whether two sets hold the same moves, whatever their order. */
export function sameMoves(a: readonly WorkflowTransition[], b: readonly WorkflowTransition[]): boolean {
  return a.length === b.length && a.every((move) => allowsMove(b, move.from_status_id, move.to_status_id));
}

/** The moves in the list's order (by the status moved from, then the one moved to), only between listed statuses. */
export function orderedMoves(statuses: readonly WorkflowStatus[], moves: readonly WorkflowTransition[]): WorkflowTransition[] {
  return statuses.flatMap((from) => statuses.filter((to) => allowsMove(moves, from.status_id, to.status_id)).map((to) => ({ from_status_id: from.status_id, to_status_id: to.status_id })));
}

/** Where a task in `from` may go, in words: any status while the team sets no moves. */
export function nextStatusesText(statuses: readonly WorkflowStatus[], moves: readonly WorkflowTransition[], from: string): string {
  if (moves.length === 0) return 'Any status';
  const next = statuses.filter((to) => allowsMove(moves, from, to.status_id)).map((to) => to.name);
  return next.length === 0 ? 'No further move' : next.join(', ');
}
