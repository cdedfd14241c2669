import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { SessionsRepository } from './sessions-repository.js';

/** The words of an intent, lower-cased, de-duplicated and sorted, so word order and punctuation do not matter. */
export function intentWords(text: string): string {
  const words = text.toLowerCase().match(/[\p{L}\p{N}]+/gu) ?? [];
  return [...new Set(words)].sort().join(' ');
}

/** The job that infers a started session's goal and project a little after the start. */
export const INFER_CONTEXT_JOB = 'session.infer-context';
export interface InferContextPayload {
  workspace_id: string;
  session_id: string;
}

/**
 * Fills a session's missing goal and project by a plain rule, not a model: the user's most recent
 * other session with the same intent words that has one. The time of the pick is recorded in
 * `goal_inferred_at` / `project_inferred_at`, which marks the value as inferred. An explicit "none"
 * is respected.
 */
export class InferenceService {
  constructor(
    private readonly sessions: SessionsRepository,
    private readonly clock: Clock,
  ) {}

  runJob(payload: InferContextPayload): void {
    this.inferContext(payload.workspace_id, payload.session_id);
  }

  inferContext(workspaceId: string, sessionId: string): void {
    const session = this.sessions.find(workspaceId, sessionId);
    if (!session) return;
    const wantsGoal = session.goal_id === null && session.goal_selection !== 'none';
    const wantsProject = session.project_id === null && session.project_selection !== 'none';
    if (!wantsGoal && !wantsProject) return;
    const words = intentWords(session.intent_text);
    if (words === '') return;
    const matches = this.sessions.recentWithContext(session.actor_id, session.session_id).filter((other) => intentWords(other.intent_text) === words);
    const goalSource = wantsGoal ? matches.find((other) => other.goal_id !== null) : undefined;
    const projectSource = wantsProject ? matches.find((other) => other.project_id !== null) : undefined;
    if (!goalSource && !projectSource) return;
    const now = isoAt(this.clock.now());
    this.sessions.update(
      session.session_id,
      {
        ...(goalSource ? { goal_id: goalSource.goal_id, goal_inferred_at: now } : {}),
        ...(projectSource ? { project_id: projectSource.project_id, project_inferred_at: now } : {}),
      },
      now,
    );
  }
}
