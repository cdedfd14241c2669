// Session records for tests.
import type { SessionRecord } from '../session-types';

export function makeSession(overrides: Partial<SessionRecord> = {}): SessionRecord {
  return {
    session_id: 's1',
    intent_text: 'Write the quarterly report',
    state: 'active',
    started_at: new Date(Date.now() - 5 * 60_000).toISOString(),
    elapsed_seconds: 300,
    pauses: [],
    source: 'timer',
    goal_id: 'g1',
    goal: { goal_id: 'g1', title: 'Ship Q2' },
    project_id: 'p1',
    project: { project_id: 'p1', name: 'Reporting' },
    ...overrides,
  };
}
