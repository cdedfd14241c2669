import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { plateItemRecord } from '../../../areas/plate/plate-item-record.js';
import { joinWorkspace } from '../../../test-support/members.js';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

let counter = 0;
const newUser = () => t.signIn(`plate-${(counter += 1)}@example.com`);
const TODAY = '2026-03-02';

const add = (tokens: Tokens, requestBody: Record<string, unknown>) => t.call('POST', '/v1/plate', { token: tokens.access_token, body: requestBody });
const today = async (tokens: Tokens) => (await t.call('GET', '/v1/plate', { token: tokens.access_token })).json.data.today;

describe('GET /plate', () => {
  it("answers today's items, the user's day and the other days", async () => {
    const tokens = await newUser();
    await add(tokens, { entity_type: 'note', title: 'Yesterday left over', plate_date: '2026-03-01' });
    await add(tokens, { entity_type: 'note', title: 'Tomorrow', plate_date: '2026-03-03' });
    await add(tokens, { entity_type: 'note', title: 'Now' });
    const plate = (await t.call('GET', '/v1/plate', { token: tokens.access_token })).json.data;
    expect(plate.today.map((item: { title: string }) => item.title)).toEqual(['Now']);
    // The test clock stands at 10:00 UTC and the default day is 09:00–17:00.
    expect(plate.capacity).toEqual({
      available_min: 420, working_day_min: 480, working_hours_start: '09:00', working_hours_end: '17:00', timezone: 'UTC', plate_capacity: 25,
    });
    expect(plate.carry_forward.pending_dates).toEqual(['2026-03-01']);
    expect(plate.future).toEqual([{ date: '2026-03-03', items: [expect.objectContaining({ title: 'Tomorrow' })] }]);
    expect(plate.history[0].date).toBe('2026-03-01');
  });

  it('answers the coming fortnight and the past week only, however far the plate reaches', async () => {
    const tokens = await newUser();
    for (const plate_date of ['2026-02-01', '2026-02-22', '2026-02-23', '2026-03-03', '2026-03-16', '2026-03-17', '2027-01-01']) {
      await add(tokens, { entity_type: 'note', title: plate_date, plate_date });
    }
    const plate = (await t.call('GET', '/v1/plate', { token: tokens.access_token })).json.data;
    expect(plate.future.map((day: { date: string }) => day.date)).toEqual(['2026-03-03', '2026-03-16']);
    expect(plate.history.map((day: { date: string }) => day.date)).toEqual(['2026-02-23']);
    expect(plate.carry_forward.pending_dates).toEqual(['2026-02-23', '2026-02-22', '2026-02-01']);
  });

  it("takes today from the user's time zone", async () => {
    const tokens = await newUser();
    await t.call('PATCH', '/v1/me', { token: tokens.access_token, body: { timezone: 'Pacific/Kiritimati' } });
    const added = await add(tokens, { entity_type: 'note', title: 'Late there' });
    expect(added.json.data.plate_date).toBe('2026-03-03');
  });
});

describe("a teammate's plate", () => {
  it('shows their day with private items masked, and nobody outside the workspace sees it', async () => {
    const owner = await t.signIn('plate-owner@example.com');
    const mate = await t.signIn('plate-mate@example.com');
    await t.call('POST', '/v1/team/invites', { token: owner.access_token, body: { email: 'plate-mate@example.com', role: 'member' } });
    const mail = t.app.services.outbox.listFor('plate-mate@example.com', 5).find((m) => m.subject.includes('invited'))!;
    await t.call('POST', '/v1/team/invites/accept', { token: mate.access_token, body: { token: decodeURIComponent(/token=(\S+)/.exec(mail.body)![1]!) } });
    const mateHere = (await t.call('POST', '/v1/auth/switch-workspace', { token: mate.access_token, body: { workspace_id: owner.workspace_id } })).json;
    const goal = (await t.call('POST', '/v1/goals', { token: owner.access_token, body: { title: 'Health' } })).json.data;
    const task = (await t.call('POST', '/v1/tasks', { token: owner.access_token, body: { title: 'Clinic forms', goal_id: goal.goal_id } })).json.data;
    const doctor = (await add(owner, { entity_type: 'note', title: 'Doctor', visibility: 'busy', goal_id: goal.goal_id, description: 'Knee' })).json.data;
    await t.call('PATCH', `/v1/plate/${doctor.plate_item_id}`, { token: owner.access_token, body: { linked_task_id: task.task_id } });
    await t.call('POST', '/v1/sessions', { token: owner.access_token, body: { intent_text: 'Doctor', plate_item_id: doctor.plate_item_id } });
    await add(owner, { entity_type: 'note', title: 'Release notes' });

    const seen = await t.call('GET', `/v1/plate?actor_id=${owner.actor_id}&local_date=${TODAY}`, { token: mateHere.access_token });
    expect(seen.json.data.today.map((item: { title: string; masked: boolean }) => [item.title, item.masked])).toEqual([['Busy', true], ['Release notes', false]]);
    const masked = seen.json.data.today[0];
    for (const key of ['linked_task_id', 'linked_task_title', 'goal_id', 'goal_title', 'project_id', 'linked_session_id', 'entity_id', 'description', 'source']) {
      expect(masked[key], key).toBeNull();
    }
    expect(masked).toMatchObject({ plate_item_id: doctor.plate_item_id, plate_date: TODAY, weight_min: 30, has_live_session: true });
    expect((await today(owner)).map((item: { title: string }) => item.title)).toEqual(['Doctor', 'Release notes']);

    const stranger = await newUser();
    expect((await t.call('GET', `/v1/plate?actor_id=${owner.actor_id}`, { token: stranger.access_token })).status).toBe(404);
  });
});

describe('POST /plate', () => {
  it("refuses another workspace's session and ids of records this server does not keep", async () => {
    const owner = await newUser();
    const stranger = await newUser();
    const theirs = (await t.call('POST', '/v1/sessions', { token: stranger.access_token, body: { intent_text: 'Theirs' } })).json.data;
    const linked = await add(owner, { entity_type: 'note', title: 'Follow up', linked_session_id: theirs.session_id });
    expect(linked.status).toBe(404);
    expect(linked.json.error.code).toBe('NOT_FOUND');
    for (const entity_type of ['suggestion', 'calendar_event']) {
      expect((await add(owner, { entity_type, entity_id: theirs.session_id, title: 'Borrowed' })).status, entity_type).toBe(404);
    }
    const own = (await t.call('POST', '/v1/sessions', { token: owner.access_token, body: { intent_text: 'Mine' } })).json.data;
    expect((await add(owner, { entity_type: 'note', title: 'Mine', linked_session_id: own.session_id })).status).toBe(201);
  });

  it('adds notes in order with the default weight', async () => {
    const tokens = await newUser();
    const first = await add(tokens, { entity_type: 'note', entity_id: null, title: ' First ' });
    expect(first.status).toBe(201);
    expect(first.json.data).toMatchObject({ title: 'First', status: 'active', position: 0, plate_date: TODAY, weight_min: 30, weight_source: 'default', source: 'manual', duplicate: false });
    expect((await add(tokens, { entity_type: 'note', title: 'Second' })).json.data.position).toBe(1);
  });

  it('adds a task under its own title and answers a second addition on the same day as a duplicate', async () => {
    const tokens = await newUser();
    const task = (await t.call('POST', '/v1/tasks', { token: tokens.access_token, body: { title: 'Migrate DB', estimated_duration_min: 90 } })).json.data;
    const added = await add(tokens, { entity_type: 'task', entity_id: task.task_id });
    expect(added.json.data).toMatchObject({ title: 'Migrate DB', linked_task_id: task.task_id, linked_task_title: 'Migrate DB', weight_min: 90 });
    const again = await add(tokens, { entity_type: 'task', entity_id: task.task_id, title: 'Migrate DB' });
    expect(again.status).toBe(200);
    expect(again.json.duplicate).toBe(true);
    expect(again.json.data.plate_item_id).toBe(added.json.data.plate_item_id);
    expect(await today(tokens)).toHaveLength(1);
    expect((await add(tokens, { entity_type: 'task', entity_id: task.task_id, plate_date: '2026-03-03' })).status).toBe(201);
  });

  it.each([
    [{ title: 'No type' }],
    [{ entity_type: 'meeting', title: 'x' }],
    [{ entity_type: 'note', title: '' }],
    [{ entity_type: 'note', title: 'x'.repeat(501) }],
    [{ entity_type: 'note', title: 'x', plate_date: '02/03/2026' }],
    [{ entity_type: 'note', title: 'x', override_limit: 'yes' }],
    [{ entity_type: 'note', title: 'x', priority: 1 }],
  ])('refuses %j with 400 and adds nothing', async (requestBody) => {
    const tokens = await newUser();
    const answer = await add(tokens, requestBody);
    expect(answer.status).toBe(400);
    expect(answer.json.error.code).toBe('BAD_REQUEST');
    expect(await today(tokens)).toEqual([]);
  });

  it("refuses another workspace's task with 404", async () => {
    const other = await newUser();
    const task = (await t.call('POST', '/v1/tasks', { token: other.access_token, body: { title: 'Theirs' } })).json.data;
    const tokens = await newUser();
    expect((await add(tokens, { entity_type: 'task', entity_id: task.task_id })).status).toBe(404);
  });
});

describe('the day limit', () => {
  it('refuses an item beyond plate_capacity unless override_limit is true', async () => {
    const tokens = await newUser();
    await t.call('PATCH', '/v1/me', { token: tokens.access_token, body: { plate_capacity: 2 } });
    expect((await add(tokens, { entity_type: 'note', title: 'One' })).status).toBe(201);
    expect((await add(tokens, { entity_type: 'note', title: 'Two' })).status).toBe(201);
    const refused = await add(tokens, { entity_type: 'note', title: 'Three' });
    expect(refused.status).toBe(409);
    expect(refused.json.error.code).toBe('PLATE_CAPACITY_EXCEEDED');
    expect(await today(tokens)).toHaveLength(2);
    expect((await add(tokens, { entity_type: 'note', title: 'Three', override_limit: true })).status).toBe(201);
    expect((await add(tokens, { entity_type: 'note', title: 'Other day', plate_date: '2026-03-04' })).status).toBe(201);
  });

  it('counts completed items and applies the default of 25', async () => {
    const tokens = await newUser();
    for (let i = 0; i < 25; i += 1) {
      const item = (await add(tokens, { entity_type: 'note', title: `Item ${i}` })).json.data;
      if (i % 2 === 0) await t.call('PATCH', `/v1/plate/${item.plate_item_id}`, { token: tokens.access_token, body: { status: 'done' } });
    }
    expect((await add(tokens, { entity_type: 'note', title: 'Twenty-six' })).json.error.code).toBe('PLATE_CAPACITY_EXCEEDED');
  });

  it('also guards moving an item onto a full day', async () => {
    const tokens = await newUser();
    await t.call('PATCH', '/v1/me', { token: tokens.access_token, body: { plate_capacity: 1 } });
    await add(tokens, { entity_type: 'note', title: 'Tomorrow', plate_date: '2026-03-03' });
    const item = (await add(tokens, { entity_type: 'note', title: 'Push me' })).json.data;
    const refused = await t.call('PATCH', `/v1/plate/${item.plate_item_id}`, { token: tokens.access_token, body: { plate_date: '2026-03-03' } });
    expect(refused.json.error.code).toBe('PLATE_CAPACITY_EXCEEDED');
    const moved = await t.call('PATCH', `/v1/plate/${item.plate_item_id}`, { token: tokens.access_token, body: { plate_date: '2026-03-03', override_limit: true } });
    expect(moved.json.data).toMatchObject({ plate_date: '2026-03-03', pushed_count: 1, position: 1 });
  });
});

describe('PATCH and DELETE /plate/{id}', () => {
  it('completes and reopens an item', async () => {
    const tokens = await newUser();
    const item = (await add(tokens, { entity_type: 'note', title: 'Check off' })).json.data;
    const done = await t.call('PATCH', `/v1/plate/${item.plate_item_id}`, { token: tokens.access_token, body: { status: 'done' } });
    expect(done.json.data).toMatchObject({ status: 'done', completed_at: new Date(t.clock.now()).toISOString() });
    const reopened = await t.call('PATCH', `/v1/plate/${item.plate_item_id}`, { token: tokens.access_token, body: { status: 'active' } });
    expect(reopened.json.data).toMatchObject({ status: 'active', completed_at: null });
  });

  it('renames, re-weights, hides and removes an item', async () => {
    const tokens = await newUser();
    const item = (await add(tokens, { entity_type: 'note', title: 'Old' })).json.data;
    const patched = await t.call('PATCH', `/v1/plate/${item.plate_item_id}`, {
      token: tokens.access_token, body: { title: 'New', weight_min: 25, visibility: 'busy', auto_resume: false, description: 'context' },
    });
    expect(patched.json.data).toMatchObject({ title: 'New', weight_min: 25, original_weight_min: 30, visibility: 'busy', auto_resume: false, description: 'context' });
    expect((await t.call('DELETE', `/v1/plate/${item.plate_item_id}`, { token: tokens.access_token })).status).toBe(204);
    expect(await today(tokens)).toEqual([]);
  });

  it("answers 404 for someone else's item and changes nothing", async () => {
    const owner = await newUser();
    const item = (await add(owner, { entity_type: 'note', title: 'Mine' })).json.data;
    const other = await newUser();
    expect((await t.call('PATCH', `/v1/plate/${item.plate_item_id}`, { token: other.access_token, body: { status: 'done' } })).status).toBe(404);
    expect((await t.call('DELETE', `/v1/plate/${item.plate_item_id}`, { token: other.access_token })).status).toBe(404);
    expect((await today(owner))[0]).toMatchObject({ status: 'active', title: 'Mine' });
  });
});

describe('task, goal and project listings', () => {
  it('lists open tasks with the recently worked one first', async () => {
    const tokens = await newUser();
    const create = async (title: string) => (await t.call('POST', '/v1/tasks', { token: tokens.access_token, body: { title } })).json.data;
    const older = await create('Older');
    t.clock.advance(60_000);
    await create('Newer');
    t.clock.advance(60_000);
    await t.call('POST', '/v1/sessions', { token: tokens.access_token, body: { intent_text: 'Older', task_id: older.task_id, origin_source: 'task', origin_ref: older.task_id } });
    const list = await t.call('GET', '/v1/tasks?limit=20&status=pending,in_progress&sort=recent', { token: tokens.access_token });
    expect(list.json.data.map((task: { title: string }) => task.title)).toEqual(['Older', 'Newer']);
    expect(list.json.data[0]).toMatchObject({ status: 'pending', time_logged_min: 0 });
    expect((await t.call('GET', '/v1/tasks?status=done', { token: tokens.access_token })).json.data).toEqual([]);
    expect((await t.call('GET', '/v1/tasks?status=stuck', { token: tokens.access_token })).status).toBe(400);
  });

  it("lists only the caller's workspace's active goals and open projects", async () => {
    const tokens = await newUser();
    const other = await newUser();
    await t.call('POST', '/v1/goals', { token: other.access_token, body: { title: 'Not mine' } });
    const goal = (await t.call('POST', '/v1/goals', { token: tokens.access_token, body: { title: 'Grow' } })).json.data;
    await t.call('POST', '/v1/goals', { token: tokens.access_token, body: { title: 'Sub', parent_goal_id: goal.goal_id } });
    await t.call('POST', '/v1/projects', { token: tokens.access_token, body: { name: 'Site' } });
    const goals = await t.call('GET', '/v1/goals?status=active', { token: tokens.access_token });
    expect(goals.json.data.map((g: { title: string }) => g.title)).toEqual(['Grow', 'Sub']);
    const treeAnswer = await t.call('GET', '/v1/goals?status=active&tree=true', { token: tokens.access_token });
    expect(treeAnswer.json.data).toEqual([expect.objectContaining({ title: 'Grow', children: [expect.objectContaining({ title: 'Sub', depth: 1 })] })]);
    const projects = await t.call('GET', '/v1/projects?archived=false', { token: tokens.access_token });
    expect(projects.json.data).toEqual([expect.objectContaining({ name: 'Site', archived: false })]);
  });
});

describe("the plate's records", () => {
  it('are the bytes of the single item record, masked for a teammate, grouped by day in order', async () => {
    const owner = await t.signIn('plate-records@example.com');
    const mate = await joinWorkspace(t, owner, 'plate-records-mate@example.com');
    await t.call('PATCH', '/v1/me', { token: owner.access_token, body: { timezone: 'America/New_York' } });
    const goal = (await t.call('POST', '/v1/goals', { token: owner.access_token, body: { title: 'Goal "quoted" \\ é' } })).json.data;
    const project = (await t.call('POST', '/v1/projects', { token: owner.access_token, body: { name: 'Project\tone' } })).json.data;
    const task = (await t.call('POST', '/v1/tasks', { token: owner.access_token, body: { title: 'Linked\nline 😀' } })).json.data;
    const full = (await add(owner, {
      entity_type: 'note', title: 'Full "note"\u0001', goal_id: goal.goal_id, project_id: project.project_id, description: '<b>ctrl\u001f</b>', weight_min: 45,
    })).json.data;
    await t.call('PATCH', `/v1/plate/${full.plate_item_id}`, { token: owner.access_token, body: { linked_task_id: task.task_id, auto_resume: false } });
    const busy = (await add(owner, { entity_type: 'note', title: 'Private', visibility: 'busy', goal_id: goal.goal_id, description: 'Hidden' })).json.data;
    await t.call('POST', '/v1/sessions', { token: owner.access_token, body: { intent_text: 'Private', plate_item_id: busy.plate_item_id } });
    // The test clock stands at 2026-03-02 10:00 UTC, which is 05:00 of the same day in New York.
    for (const [title, plate_date] of [['Later B', '2026-03-05'], ['Later A', '2026-03-04'], ['Later A2', '2026-03-04'], ['Past 1', '2026-02-27'], ['Past 2', '2026-03-01'], ['Past 1b', '2026-02-27']]) {
      await add(owner, { entity_type: 'note', title, plate_date, visibility: title === 'Later A2' ? 'busy' : 'normal' });
    }

    const { plate } = t.app.services;
    for (const [viewer, masking] of [[owner, false], [mate, true]] as const) {
      const answer = await t.app.inject({ method: 'GET', url: `/v1/plate?actor_id=${owner.actor_id}`, headers: { authorization: `Bearer ${viewer.access_token}` } });
      const data = JSON.parse(answer.body).data;
      expect(data.date).toBe('2026-03-02');
      expect(data.future.map((day: { date: string; items: { title: string }[] }) => [day.date, day.items.map((item) => item.title)])).toEqual([
        ['2026-03-04', ['Later A', masking ? 'Busy' : 'Later A2']], ['2026-03-05', ['Later B']],
      ]);
      expect(data.history.map((day: { date: string; items: { title: string }[] }) => [day.date, day.items.map((item) => item.title)])).toEqual([
        ['2026-03-01', ['Past 2']], ['2026-02-27', ['Past 1', 'Past 1b']],
      ]);
      const items = [...data.today, ...data.future, ...data.history].flatMap((entry: { items?: unknown[] }) => entry.items ?? [entry]);
      expect(items).toHaveLength(8);
      for (const item of items as { plate_item_id: string; visibility: string }[]) {
        const row = plate.findOwn(owner.actor_id, item.plate_item_id)!;
        expect(answer.body).toContain(JSON.stringify(plateItemRecord(row, masking && item.visibility === 'busy')));
      }
    }
  });
});

// The plate's reply is kept between reads: every case reads a plate twice (the second from what was kept), changes
// what it shows, and expects the very next read to show the change.
describe('the kept plate', () => {
  const plateOf = async (viewer: Tokens, owner: Tokens) =>
    (await t.call('GET', `/v1/plate?actor_id=${owner.actor_id}`, { token: viewer.access_token })).json.data;
  type Plate = Awaited<ReturnType<typeof plateOf>>;
  type Setup = { owner: Tokens; item: { plate_item_id: string }; task: { task_id: string } };
  const titles = (plate: Plate) => plate.today.map((item: { title: string }) => item.title);

  const cases: { name: string; teammate?: boolean; change: (s: Setup) => Promise<unknown>; shows: (plate: Plate) => unknown; expected: unknown }[] = [
    { name: 'an added item', change: ({ owner }) => add(owner, { entity_type: 'note', title: 'Second' }), shows: titles, expected: ['First', 'Second'] },
    {
      name: 'an item done',
      change: ({ owner, item }) => t.call('PATCH', `/v1/plate/${item.plate_item_id}`, { token: owner.access_token, body: { status: 'done' } }),
      shows: (plate) => plate.today[0].status,
      expected: 'done',
    },
    {
      name: 'an item removed',
      change: ({ owner, item }) => t.call('DELETE', `/v1/plate/${item.plate_item_id}`, { token: owner.access_token }),
      shows: titles,
      expected: [],
    },
    {
      name: 'a session started on an item',
      change: ({ owner, item }) => t.call('POST', '/v1/sessions', { token: owner.access_token, body: { intent_text: 'First', plate_item_id: item.plate_item_id } }),
      shows: (plate) => plate.today[0].has_live_session,
      expected: true,
    },
    {
      name: 'the linked task renamed',
      change: ({ owner, task }) => t.call('PATCH', `/v1/tasks/${task.task_id}`, { token: owner.access_token, body: { title: 'Renamed' } }),
      shows: (plate) => plate.today[0].linked_task_title,
      expected: 'Renamed',
    },
    {
      name: "the owner's working hours",
      change: ({ owner }) => t.call('PATCH', '/v1/me', { token: owner.access_token, body: { working_hours_end: '18:00' } }),
      shows: (plate) => plate.capacity.working_day_min,
      expected: 540,
    },
    { name: "an item the owner added, on a teammate's view", teammate: true, change: ({ owner }) => add(owner, { entity_type: 'note', title: 'Second' }), shows: titles, expected: ['First', 'Second'] },
    // Last, as it moves the clock on: to 10:10 of a 09:00–17:00 day, from a few minutes past 10:00.
    {
      name: 'the clock moving on',
      change: async () => {
        t.clock.current = Date.parse(`${TODAY}T10:10:00.000Z`);
      },
      shows: (plate) => plate.capacity.available_min,
      expected: 410,
    },
  ];

  it.each(cases)('shows $name on the next read', async ({ teammate, change, shows, expected }) => {
    const owner = await newUser();
    const viewer = teammate ? await joinWorkspace(t, owner, `plate-kept-mate-${(counter += 1)}@example.com`) : owner;
    const task = (await t.call('POST', '/v1/tasks', { token: owner.access_token, body: { title: 'Linked' } })).json.data;
    const item = (await add(owner, { entity_type: 'note', title: 'First' })).json.data;
    await t.call('PATCH', `/v1/plate/${item.plate_item_id}`, { token: owner.access_token, body: { linked_task_id: task.task_id } });
    const before = await plateOf(viewer, owner);
    expect(await plateOf(viewer, owner)).toEqual(before);
    expect(shows(before)).not.toEqual(expected);

    const changed = await change({ owner, item, task });
    if (changed && typeof changed === 'object' && 'status' in changed) expect(changed.status).toBeLessThan(300);
    expect(shows(await plateOf(viewer, owner))).toEqual(expected);
  });
});
