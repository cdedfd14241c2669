import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { SessionCompaction } from '../../../areas/reports/session-compaction.js';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/members.js';
import { insertSession } from '../../../test-support/session-rows.js';

let t: TestApp;
let owner: Tokens;
let taskId: string;
let killerSessionId: string;

// The test clock stands at 2 March 2026; a 30-day window keeps sessions from 31 January on.
const HORIZON = '2026-01-31';
const RANGE = 'from=2026-01-01&to=2026-02-28';
const GROUPINGS = ['goal', 'project', 'client', 'member', 'team', 'day', 'week'];

/**
 * Two people in one team, tracking in January (below the window) and February: goals chosen and inferred, a
 * project, a pinned planned session, tags, a rate, a task's time, an archived session and one still running.
 */
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  owner = await t.signIn('keep-owner@example.com');
  const colleague = await joinWorkspace(t, owner, 'keep-colleague@example.com');
  const as = (method: string, path: string, body: Record<string, unknown>) => t.call(method, `/v1${path}`, { token: owner.access_token, body });
  const goalId = (await as('POST', '/goals', { title: 'Launch' })).json.data.goal_id;
  const projectId = (await as('POST', '/projects', { name: 'Site' })).json.data.project_id;
  const teamId = (await as('POST', '/teams', { name: 'Crew' })).json.data.team_id;
  await as('POST', `/teams/${teamId}/members`, { actor_id: colleague.actor_id });
  taskId = (await as('POST', '/tasks', { title: 'Write copy' })).json.data.task_id;

  const db = t.app.services.db;
  db.prepare('UPDATE workspaces SET retention_days = 30 WHERE workspace_id = ?').run(owner.workspace_id);
  const seed = (actorId: string, start: string, minutes: number, extra: Record<string, unknown> = {}) =>
    insertSession(db, { actor_id: actorId, workspace_id: owner.workspace_id, started_at: start, closed_at: new Date(Date.parse(start) + minutes * 60_000).toISOString(), intent_text: 'Private notes', ...extra });
  const me = owner.actor_id;
  const them = colleague.actor_id;
  seed(me, '2026-01-05T09:00:00.000Z', 60, { goal_id: goalId, user_tags: ['launch'] });
  seed(me, '2026-01-05T11:00:00.000Z', 30, { goal_id: goalId, goal_inferred_at: '2026-01-05T11:01:00.000Z' });
  killerSessionId = seed(me, '2026-01-06T09:00:00.000Z', 45, { project_id: projectId, project_selection: null });
  seed(me, '2026-01-12T22:30:00.000Z', 50, { work_mode_override: 'planned', goal_selection: 'none' });
  const rated = seed(them, '2026-01-13T09:00:00.000Z', 90, { project_id: projectId });
  db.prepare("UPDATE sessions SET cost_rate_minor = 4000, bill_rate_minor = 9000, rate_currency = 'EUR' WHERE session_id = ?").run(rated);
  const onTask = seed(them, '2026-01-20T09:00:00.000Z', 25);
  db.prepare('UPDATE sessions SET task_id = ? WHERE session_id = ?').run(taskId, onTask);
  const archived = seed(them, '2026-01-21T09:00:00.000Z', 500);
  db.prepare("UPDATE sessions SET archived_at = '2026-01-22T00:00:00.000Z' WHERE session_id = ?").run(archived);
  seed(me, '2026-01-30T09:00:00.000Z', 0, { closed_at: null, state: 'paused' });
  seed(me, '2026-02-03T09:00:00.000Z', 40, { goal_id: goalId, user_tags: ['launch'] });
  seed(them, '2026-02-04T09:00:00.000Z', 35, { project_id: projectId });
});
afterAll(() => t.close());

async function summary(query: string) {
  const answer = await t.call('GET', `/v1/reports/summary?${RANGE}&scope=workspace&${query}`, { token: owner.access_token });
  expect(answer.status).toBe(200);
  return answer.json.data;
}
const snapshot = async () => Object.fromEntries(await Promise.all(GROUPINGS.map(async (groupBy) => [groupBy, await summary(`group_by=${groupBy}`)])));
const compaction = (batchSize: number) => new SessionCompaction({ db: t.app.services.db, clock: t.clock, batchSize });
const count = (sql: string) => t.app.services.db.prepare(sql).pluck().get(owner.workspace_id) as number;
const taskMinutes = () => t.app.services.db.prepare('SELECT time_logged_min FROM tasks WHERE task_id = ?').pluck().get(taskId);

describe('sessions past the retention window', () => {
  let before: Record<string, unknown>;

  it('answers a range reaching below the window as aggregated, one above it as plainly covered', async () => {
    before = await snapshot();
    expect((before.goal as { totals: unknown }).totals).toEqual({ total_minutes: 375, intentional_minutes: 180, reactive_minutes: 195, ratio: 180 / 375 });
    expect((before.goal as { coverage: unknown }).coverage).toEqual({ incomplete: false, reason: null, raw_since: HORIZON, aggregated_below_horizon: true });
    const recent = await t.call('GET', '/v1/reports/summary?from=2026-02-01&to=2026-02-28&scope=workspace', { token: owner.access_token });
    expect(recent.json.data.coverage).toEqual({ incomplete: false, reason: null, raw_since: HORIZON, aggregated_below_horizon: false });
  });

  it('loses and doubles nothing when a run stops between batches or inside one', async () => {
    // A run that dies while deleting the third session: the first batch is in, the second rolled back whole.
    t.app.services.db.exec(`CREATE TEMP TRIGGER kill_compaction BEFORE DELETE ON sessions WHEN OLD.session_id = '${killerSessionId}' BEGIN SELECT RAISE(ABORT, 'killed'); END`);
    expect(() => compaction(2).run()).toThrow('killed');
    t.app.services.db.exec('DROP TRIGGER kill_compaction');
    expect(count("SELECT COUNT(*) FROM sessions WHERE workspace_id = ? AND started_at < '2026-01-31'")).toBe(6);
    expect(count('SELECT SUM(session_count) FROM session_day_aggregates WHERE workspace_id = ?')).toBe(2);
    expect(await snapshot()).toEqual(before);
    expect(taskMinutes()).toBe(25);
  });

  it('folds the rest into daily numbers with identical totals for every grouping aggregates can answer', async () => {
    // Five left below the window, the archived one among them (it leaves nothing behind).
    expect(compaction(500).run()).toBe(5);
    expect(await snapshot()).toEqual(before);
    // Only the paused session is left below the window; the words written on the others are gone with them.
    expect(count("SELECT COUNT(*) FROM sessions WHERE workspace_id = ? AND started_at < '2026-01-31'")).toBe(1);
    expect(count("SELECT COUNT(*) FROM sessions WHERE workspace_id = ? AND intent_text = 'Private notes'")).toBe(3);
    expect(count('SELECT SUM(session_count) FROM session_day_aggregates WHERE workspace_id = ?')).toBe(6);
    expect(taskMinutes()).toBe(25);
    expect(compaction(500).run()).toBe(0);
  });

  it('keeps money from the rates stamped on folded sessions', async () => {
    const project = (before.project as { groups: { key: string | null; cost_minor: number | null; billable_minor: number | null; billable_minutes: number; currency: string | null }[] }).groups;
    expect(project.find((g) => g.key !== null)).toMatchObject({ billable_minutes: 90, cost_minor: 6000, billable_minor: 13500, currency: 'EUR' });
  });

  it.each([
    ['tag=launch', 'tag_filter', 40],
    ['group_by=tag', 'tag_filter', 75],
    ['goal_selection=none', 'selection_filter', 0],
    ['project_selection=unset', 'selection_filter', 40],
  ])('with %s counts only the kept sessions and says the view is incomplete (%s)', async (query, reason, minutes) => {
    const data = await summary(query);
    expect(data.coverage).toEqual({ incomplete: true, reason, raw_since: HORIZON, aggregated_below_horizon: false });
    expect(data.totals.total_minutes).toBe(minutes);
  });
});
