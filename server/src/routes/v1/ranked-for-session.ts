import type { FastifyRequest } from 'fastify';
import { rankForSession } from '../../areas/sessions/pick-ranking.js';
import { membershipOf } from '../../http/authentication.js';
import { isoAt } from '../../infra/clock.js';
import { found } from '../../infra/errors.js';

/** Link counts look back this far when ranking a picker. */
const RANKING_WINDOW_MS = 90 * 24 * 60 * 60 * 1000;

/**
 * The `ranked_for_session` ordering of the goal and project pickers: the session's own pick first, then the
 * caller's most used ones. Without the parameter the list keeps its order.
 */
export function rankedForSession<T>(request: FastifyRequest, kind: 'goal' | 'project', sessionId: string | undefined, entries: T[], idOf: (entry: T) => string): T[] {
  if (!sessionId) return entries;
  const { member, workspace } = membershipOf(request);
  const { sessions, sessionSuggestions, clock } = request.server.services;
  const session = found(sessions.find(workspace.workspace_id, sessionId), 'Session');
  const uses = sessionSuggestions.linkCounts(member.actor_id, kind, isoAt(clock.now() - RANKING_WINDOW_MS));
  return rankForSession(entries, idOf, kind === 'goal' ? session.goal_id : session.project_id, uses);
}
