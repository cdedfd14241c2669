import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

let counter = 0;
const newUser = () => t.signIn(`planning-${(counter += 1)}@example.com`);
const TODAY = '2026-03-02';

const call = (tokens: Tokens, method: 'GET' | 'POST' | 'PATCH' | 'DELETE', url: string, body?: unknown) =>
  t.call(method, url, { token: tokens.access_token, body });
const add = async (tokens: Tokens, item: Record<string, unknown>) => (await call(tokens, 'POST', '/v1/plate', { entity_type: 'note', ...item })).json.data;
const plate = async (tokens: Tokens) => (await call(tokens, 'GET', '/v1/plate')).json.data;
const titles = (items: { title: string }[]) => items.map((item) => item.title);

/** An owner and a teammate who joined the owner's workspace, each with tokens for it. */
async function team(): Promise<{ owner: Tokens; mate: Tokens }> {
  const owner = await newUser();
  const mateEmail = `planning-mate-${(counter += 1)}@example.com`;
  const mate = await t.signIn(mateEmail);
  await call(owner, 'POST', '/v1/team/invites', { email: mateEmail, role: 'member' });
  const mail = t.app.services.outbox.listFor(mateEmail, 5).find((m) => m.subject.includes('invited'))!;
  await call(mate, 'POST', '/v1/team/invites/accept', { token: decodeURIComponent(/token=(\S+)/.exec(mail.body)![1]!) });
  const mateHere = (await call(mate, 'POST', '/v1/auth/switch-workspace', { workspace_id: owner.workspace_id })).json;
  return { owner, mate: mateHere };
}

describe('POST /plate/carry-forward', () => {
  it('moves unfinished items of the window to today, leaves finished and older ones, and counts only moves', async () => {
    const tokens = await newUser();
    await add(tokens, { title: 'Yesterday open', plate_date: '2026-03-01' });
    const done = await add(tokens, { title: 'Yesterday done', plate_date: '2026-03-01' });
    await call(tokens, 'PATCH', `/v1/plate/${done.plate_item_id}`, { status: 'done' });
    await add(tokens, { title: 'Last week', plate_date: '2026-02-20' });

    const moved = await call(tokens, 'POST', '/v1/plate/carry-forward', { days: 3 });
    expect(moved.json.data).toEqual({ moved_count: 1 });
    const after = await plate(tokens);
    expect(titles(after.today)).toEqual(['Yesterday open']);
    expect(after.today[0].pushed_count).toBe(1);
    expect(after.carry_forward.pending_dates).toEqual(['2026-02-20']);
    expect((await call(tokens, 'POST', '/v1/plate/carry-forward', { days: 3 })).json.data).toEqual({ moved_count: 0 });
  });

  it('does not bring a task forward onto a day that already has it, and marks the old item instead', async () => {
    const tokens = await newUser();
    const task = (await call(tokens, 'POST', '/v1/tasks', { title: 'Ship it' })).json.data;
    await add(tokens, { entity_type: 'task', entity_id: task.task_id, plate_date: '2026-03-01' });
    await add(tokens, { entity_type: 'task', entity_id: task.task_id });
    expect((await call(tokens, 'POST', '/v1/plate/carry-forward', { days: 1 })).json.data).toEqual({ moved_count: 0 });
    const after = await plate(tokens);
    expect(after.today).toHaveLength(1);
    expect(after.history[0].items[0].brought_forward_to).toBe(TODAY);
  });

  it('refuses a window outside 1–30 days with a readable message', async () => {
    const refused = await call(await newUser(), 'POST', '/v1/plate/carry-forward', { days: 0 });
    expect(refused.status).toBe(400);
    expect(refused.json.error.code).toBeDefined();
  });
});

describe('copying a past item forward', () => {
  it('records where it went and answers a second copy as a duplicate', async () => {
    const tokens = await newUser();
    const past = await add(tokens, { title: 'Draft memo', plate_date: '2026-02-28' });
    const copy = await call(tokens, 'POST', '/v1/plate', { entity_type: 'note', title: 'Draft memo', parent_plate_item_id: past.plate_item_id });
    expect(copy.status).toBe(201);
    const again = await call(tokens, 'POST', '/v1/plate', { entity_type: 'note', title: 'Draft memo', parent_plate_item_id: past.plate_item_id });
    expect(again.json.duplicate).toBe(true);
    expect(again.json.data.plate_item_id).toBe(copy.json.data.plate_item_id);
    expect((await plate(tokens)).history[0].items[0].brought_forward_to).toBe(TODAY);
  });
});

describe('reorganize', () => {
  it('keeps what fits in the working day by priority and proposes moving the rest', async () => {
    const tokens = await newUser();
    // 10:00 with a 09:00–17:00 day leaves 420 minutes.
    await add(tokens, { title: 'Loose end', weight_min: 240 });
    const goal = (await call(tokens, 'POST', '/v1/goals', { title: 'Launch' })).json.data;
    await add(tokens, { title: 'Goal work', weight_min: 200, goal_id: goal.goal_id });
    await add(tokens, { title: 'Small thing', weight_min: 60 });
    const proposal = (await call(tokens, 'POST', '/v1/plate/reorganize', {})).json.data;
    expect(proposal.today).toBe(TODAY);
    expect(proposal.keep.map((entry: { item: { title: string }; reason: string }) => [entry.item.title, entry.reason])).toEqual([
      ['Goal work', 'goal_aligned'],
      ['Small thing', 'fits'],
    ]);
    expect(proposal.moves.map((entry: { item: { title: string }; reason: string; to_date: string }) => [entry.item.title, entry.reason, entry.to_date])).toEqual([
      ['Loose end', 'no_time_left', '2026-03-03'],
    ]);
    expect(proposal.summary).toEqual({ focus_budget_min: 420, remaining_meeting_min: 0 });
    expect(proposal.already_organized).toBe(false);
  });

  it('applies the order and the moves, skipping an item that changed during the review', async () => {
    const tokens = await newUser();
    const a = await add(tokens, { title: 'A' });
    const b = await add(tokens, { title: 'B' });
    const c = await add(tokens, { title: 'C' });
    await call(tokens, 'PATCH', `/v1/plate/${c.plate_item_id}`, { status: 'done' });
    const applied = await call(tokens, 'POST', '/v1/plate/reorganize/apply', {
      order: [b.plate_item_id, a.plate_item_id],
      moves: [
        { plate_item_id: c.plate_item_id, to_date: '2026-03-03' },
        { plate_item_id: 'pli_missing', to_date: '2026-03-03' },
      ],
    });
    expect(applied.json.data).toEqual({ moved_count: 0, skipped_move_ids: [c.plate_item_id, 'pli_missing'] });
    const after = await plate(tokens);
    expect(titles(after.today.filter((item: { status: string }) => item.status === 'active'))).toEqual(['B', 'A']);
    expect(after.future).toEqual([]);

    const moved = await call(tokens, 'POST', '/v1/plate/reorganize/apply', { order: [b.plate_item_id], moves: [{ plate_item_id: a.plate_item_id, to_date: '2026-03-04' }] });
    expect(moved.json.data).toEqual({ moved_count: 1, skipped_move_ids: [] });
    expect((await plate(tokens)).future[0]).toMatchObject({ date: '2026-03-04', items: [expect.objectContaining({ title: 'A', pushed_count: 1 })] });
  });

  it('refuses a move to today or earlier', async () => {
    const tokens = await newUser();
    const a = await add(tokens, { title: 'A' });
    const refused = await call(tokens, 'POST', '/v1/plate/reorganize/apply', { order: [], moves: [{ plate_item_id: a.plate_item_id, to_date: TODAY }] });
    expect(refused.status).toBe(400);
  });
});

describe('send, clone and assign', () => {
  it('sends an item to a teammate and reports a duplicate when they already have it', async () => {
    const { owner, mate } = await team();
    const item = await add(owner, { title: 'Review PR' });
    const sent = await call(owner, 'POST', `/v1/plate/${item.plate_item_id}/send`, { recipient_actor_id: mate.actor_id });
    expect(sent.json.data).toMatchObject({ duplicate: false, recipient_name: expect.any(String) });
    expect((await plate(owner)).today).toEqual([]);
    expect(titles((await plate(mate)).today)).toEqual(['Review PR']);

    const second = await add(owner, { title: 'review pr' });
    const duplicate = await call(owner, 'POST', `/v1/plate/${second.plate_item_id}/send`, { recipient_actor_id: mate.actor_id });
    expect(duplicate.json.data.duplicate).toBe(true);
    expect((await plate(owner)).today).toEqual([]);
    expect((await plate(mate)).today).toHaveLength(1);
  });

  it('clones a linked copy once and keeps the original', async () => {
    const { owner, mate } = await team();
    const item = await add(owner, { title: 'Prepare demo' });
    const cloned = await call(owner, 'POST', `/v1/plate/${item.plate_item_id}/clone`, { recipient_actor_id: mate.actor_id });
    expect(cloned.json.data.duplicate).toBe(false);
    const again = await call(owner, 'POST', `/v1/plate/${item.plate_item_id}/clone`, { recipient_actor_id: mate.actor_id });
    expect(again.json.data.duplicate).toBe(true);
    expect(titles((await plate(owner)).today)).toEqual(['Prepare demo']);
    expect((await plate(mate)).today.map((copy: { parent_plate_item_id: string }) => copy.parent_plate_item_id)).toEqual([item.plate_item_id]);
  });

  it('refuses a recipient outside the workspace or the sender themself', async () => {
    const { owner } = await team();
    const stranger = await newUser();
    const item = await add(owner, { title: 'Mine' });
    expect((await call(owner, 'POST', `/v1/plate/${item.plate_item_id}/send`, { recipient_actor_id: stranger.actor_id })).status).toBe(404);
    expect((await call(owner, 'POST', `/v1/plate/${item.plate_item_id}/clone`, { recipient_actor_id: owner.actor_id })).status).toBe(400);
  });

  it("assigns a note on a teammate's chosen day", async () => {
    const { owner, mate } = await team();
    const assigned = await call(owner, 'POST', '/v1/plate/assign', { assignee_id: mate.actor_id, title: 'Call the vendor', plate_date: '2026-03-05' });
    expect(assigned.status).toBe(201);
    expect((await plate(mate)).future[0]).toMatchObject({ date: '2026-03-05', items: [expect.objectContaining({ title: 'Call the vendor' })] });
    expect((await call(owner, 'POST', '/v1/plate/assign', { assignee_id: mate.actor_id, title: 'call the vendor', plate_date: '2026-03-05' })).json.data.duplicate).toBe(true);
  });
});

describe("a teammate's timeline", () => {
  it('shows private sessions as Busy without their id', async () => {
    const { owner, mate } = await team();
    await call(owner, 'POST', '/v1/sessions', { intent_text: 'Therapy', source: 'timer', visibility: 'busy' });
    const seen = (await call(mate, 'GET', `/v1/timeline?actor_id=${owner.actor_id}&date=${TODAY}`)).json.data;
    expect(seen).toEqual([expect.objectContaining({ intent_text: 'Busy', masked: true })]);
    expect(seen[0]).not.toHaveProperty('session_id');
    const own = (await call(owner, 'GET', `/v1/timeline?date=${TODAY}`)).json.data;
    expect(own[0]).toMatchObject({ intent_text: 'Therapy', masked: false });
  });
});
