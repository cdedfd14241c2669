import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { insertSession } from '../../../test-support/session-rows.js';

let t: TestApp;
let owner: Tokens;
let member: Tokens;
let goalId: string;
let projectId: string;

const RANGE = 'from=2026-02-09&to=2026-03-01';

/**
 * A two-person team over three weeks (UTC): the owner tracks 60 min on a chosen goal (tag auth), 90 min on a project
 * with a pause inside a two-hour span, 45 min on an inferred goal and 30 min pinned as planned (tag auth); the member
 * 60 min on the project. A running session of the owner is never counted.
 */
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  owner = await t.signIn('report-owner@example.com');
  await t.call('POST', '/v1/team/invites', { token: owner.access_token, body: { email: 'report-member@example.com', role: 'member', name: 'Mo' } });
  const mail = t.app.services.outbox.listFor('report-member@example.com', 5).find((m) => m.subject.includes('invited'))!;
  const inviteToken = decodeURIComponent(/accept-invite\?token=(\S+)/.exec(mail.body)![1]!);
  const joined = await t.signIn('report-member@example.com');
  await t.call('POST', '/v1/team/invites/accept', { token: joined.access_token, body: { token: inviteToken } });
  const switched = await t.call('POST', '/v1/auth/switch-workspace', { token: joined.access_token, body: { workspace_id: owner.workspace_id } });
  member = { ...switched.json, workspace_id: owner.workspace_id };
  goalId = (await t.call('POST', '/v1/goals', { token: owner.access_token, body: { title: 'Ship billing' } })).json.data.goal_id;
  projectId = (await t.call('POST', '/v1/projects', { token: owner.access_token, body: { name: 'Website' } })).json.data.project_id;

  const db = t.app.services.db;
  const mine = { actor_id: owner.actor_id, workspace_id: owner.workspace_id };
  insertSession(db, { ...mine, started_at: '2026-02-09T09:00:00.000Z', closed_at: '2026-02-09T10:00:00.000Z', goal_id: goalId, user_tags: ['auth'] });
  insertSession(db, { ...mine, started_at: '2026-02-10T09:00:00.000Z', closed_at: '2026-02-10T11:00:00.000Z', actual_duration_min: 90, project_id: projectId });
  insertSession(db, { ...mine, started_at: '2026-02-17T13:00:00.000Z', closed_at: '2026-02-17T13:45:00.000Z', goal_id: goalId, goal_inferred_at: '2026-02-17T13:01:00.000Z' });
  insertSession(db, { ...mine, started_at: '2026-02-24T10:00:00.000Z', closed_at: '2026-02-24T10:30:00.000Z', work_mode_override: 'planned', user_tags: ['auth'] });
  insertSession(db, { ...mine, started_at: '2026-03-01T09:00:00.000Z', closed_at: null });
  const memberActor = (await t.call('GET', '/v1/me', { token: member.access_token })).json.data;
  member.actor_id = memberActor.actor_id ?? member.actor_id;
  insertSession(db, { actor_id: member.actor_id, workspace_id: owner.workspace_id, started_at: '2026-02-18T09:00:00.000Z', closed_at: '2026-02-18T10:00:00.000Z', project_id: projectId });
});
afterAll(() => t.close());

async function report(tokens: Tokens, path: string) {
  const answer = await t.call('GET', `/v1/reports/${path}`, { token: tokens.access_token });
  return answer;
}
const pick = (groups: { key: string | null; total_minutes: number }[]) => groups.map((g) => [g.key, g.total_minutes]);

describe('GET /reports/summary', () => {
  it('sums the caller’s closed time by goal with the explicit and inferred split', async () => {
    const answer = await report(owner, `summary?${RANGE}&group_by=goal`);
    expect(answer.status).toBe(200);
    const data = answer.json.data;
    expect(data.totals).toEqual({ total_minutes: 225, intentional_minutes: 135, reactive_minutes: 90, ratio: 0.6 });
    expect(data.groups).toEqual([
      expect.objectContaining({ key: null, label: null, total_minutes: 120, intentional_minutes: 30, reactive_minutes: 90, session_count: 2, explicit_intentional_minutes: 30, inferred_intentional_minutes: 0 }),
      expect.objectContaining({ key: goalId, label: 'Ship billing', total_minutes: 105, intentional_minutes: 105, session_count: 2, explicit_intentional_minutes: 60, inferred_intentional_minutes: 45, currency: null }),
    ]);
    expect(data.coverage).toEqual({ incomplete: false, reason: null, raw_since: '2016-03-04', aggregated_below_horizon: false });
    expect(data.ratio_over_time.map((d: { date: string }) => d.date)).toEqual(['2026-02-09', '2026-02-10', '2026-02-17', '2026-02-24']);
  });

  it.each([
    ['week', [['2026-02-09', 150], ['2026-02-16', 45], ['2026-02-23', 30]]],
    ['day', [['2026-02-09', 60], ['2026-02-10', 90], ['2026-02-17', 45], ['2026-02-24', 30]]],
    ['tag', [[null, 135], ['auth', 90]]],
    ['project', [[null, 135], ['PROJECT', 90]]],
    ['client', [[null, 225]]],
  ])('groups by %s', async (groupBy, expected) => {
    const answer = await report(owner, `summary?${RANGE}&group_by=${groupBy}`);
    expect(pick(answer.json.data.groups)).toEqual(expected.map(([key, minutes]) => [key === 'PROJECT' ? projectId : key, minutes]));
  });

  it('reports the whole workspace to its owner, per member', async () => {
    const answer = await report(owner, `summary?${RANGE}&group_by=member&scope=workspace`);
    expect(answer.json.data.totals.total_minutes).toBe(285);
    expect(pick(answer.json.data.groups)).toEqual([[owner.actor_id, 225], [member.actor_id, 60]]);
  });

  it('applies filters and selections', async () => {
    expect((await report(owner, `summary?${RANGE}&tag=auth`)).json.data.totals.total_minutes).toBe(90);
    expect((await report(owner, `summary?${RANGE}&work_type=reactive`)).json.data.totals.total_minutes).toBe(90);
    expect((await report(owner, `summary?${RANGE}&project_selection=unset`)).json.data.totals.total_minutes).toBe(135);
    expect((await report(owner, `summary?${RANGE}&goal_id=${goalId}`)).json.data.totals.total_minutes).toBe(105);
  });

  it.each([
    ['scope=workspace', 403],
    ['scope=team', 403],
    ['actor_id=OWNER', 403],
    ['scope=me', 200],
    ['group_by=nonsense', 400],
    ['from=2026-03-01&to=2026-02-01', 400],
  ])('answers a plain member asking for %s with %i', async (extra, status) => {
    const query = extra.startsWith('from=') ? extra : `${RANGE}&${extra.replace('OWNER', owner.actor_id)}`;
    const answer = await report(member, `summary?${query}`);
    expect(answer.status).toBe(status);
    if (status === 200) expect(answer.json.data.totals.total_minutes).toBe(60);
    else expect(answer.json.error.message).toEqual(expect.any(String));
  });
});

describe('GET /reports/team, /reports/flow, /reports/capacity, /reports/estimation/items', () => {
  it('lists members’ time for owners only', async () => {
    const answer = await report(owner, `team?${RANGE}`);
    expect(answer.json.data.members.map((m: { total_minutes: number }) => m.total_minutes)).toEqual([225, 60]);
    expect((await report(member, `team?${RANGE}`)).status).toBe(403);
  });

  it('draws who spent time on which project', async () => {
    const answer = await report(owner, `flow?${RANGE}&scope=workspace&target=project`);
    expect(answer.json.data.links.map((l: { source_id: string; target_id: string | null; minutes: number }) => [l.source_id, l.target_id, l.minutes])).toEqual([
      [owner.actor_id, null, 135], [owner.actor_id, projectId, 90], [member.actor_id, projectId, 60],
    ]);
  });

  it('counts availability from working hours on weekdays and refuses team capacity to non-leads', async () => {
    const answer = await report(owner, 'capacity?from=2026-03-02&to=2026-03-15&scope=workspace');
    expect(answer.json.data.totals).toMatchObject({ headcount: 2, available_minutes: 2 * 10 * 480, tracked_minutes: 0, absence_minutes: 0 });
    expect((await report(member, 'capacity?from=2026-03-02&to=2026-03-15&scope=team')).status).toBe(403);
    expect((await report(member, 'capacity?from=2026-03-02&to=2026-03-15')).json.data.totals.headcount).toBe(1);
  });

  it('compares a plate estimate with every session spent on the item', async () => {
    const item = (await t.call('POST', '/v1/plate', { token: owner.access_token, body: { entity_type: 'note', title: 'Draft proposal', weight_min: 30, plate_date: '2026-02-20' } })).json.data;
    const db = t.app.services.db;
    const mine = { actor_id: owner.actor_id, workspace_id: owner.workspace_id, plate_item_id: item.plate_item_id };
    insertSession(db, { ...mine, started_at: '2026-02-20T09:00:00.000Z', closed_at: '2026-02-20T09:25:00.000Z' });
    insertSession(db, { ...mine, started_at: '2026-02-21T09:00:00.000Z', closed_at: '2026-02-21T09:20:00.000Z' });
    const answer = await report(owner, `estimation/items?${RANGE}`);
    expect(answer.json.data.items).toEqual([expect.objectContaining({ title: 'Draft proposal', estimated_min: 30, actual_min: 45, deviation_min: 15, session_count: 2 })]);
    expect(answer.json.data.summary).toMatchObject({ count: 1, mean_deviation_min: 15, over_count: 1, under_count: 0 });
  });
});
