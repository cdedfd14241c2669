import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/members.js';

let t: TestApp;
let owner: Tokens;
let member: Tokens;
let teamId: string;

beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  owner = await t.signIn('flow-owner@example.com');
  member = await joinWorkspace(t, owner, 'flow-member@example.com');
  teamId = (await t.call('POST', '/v1/teams', { token: owner.access_token, body: { name: 'Platform' } })).json.data.team_id;
});
afterAll(() => t.close());

const as = (who: Tokens, method: string, path: string, body?: unknown) => t.call(method as 'GET', `/v1${path}`, { token: who.access_token, body });

describe('workflow statuses', () => {
  it('applies a template, starts new team tasks in the default and moves tasks off a deleted status after confirmation', async () => {
    const applied = await as(owner, 'POST', `/teams/${teamId}/workflow-statuses/apply-template`, { template_id: 'software', replace_existing: true });
    expect(applied.status).toBe(200);
    expect(applied.json.data.map((s: { name: string }) => s.name)).toEqual(['Backlog', 'Todo', 'In progress', 'In review', 'Done', 'Cancelled']);
    const todo = applied.json.data.find((s: { name: string }) => s.name === 'Todo');
    const review = applied.json.data.find((s: { name: string }) => s.name === 'In review');
    expect(todo.is_default).toBe(true);

    const task = (await as(member, 'POST', '/tasks', { title: 'Wire the cache', team_id: teamId })).json.data;
    expect(task.workflow_status_id).toBe(todo.status_id);
    const moved = await as(member, 'PATCH', `/tasks/${task.task_id}`, { workflow_status_id: review.status_id });
    expect(moved.json.data).toMatchObject({ workflow_status_id: review.status_id, status: 'in_progress' });

    const unconfirmed = await as(owner, 'DELETE', `/teams/${teamId}/workflow-statuses/${review.status_id}`);
    expect(unconfirmed.status).toBe(409);
    expect(unconfirmed.json.error).toEqual({ code: 'STATUS_IN_USE', message: '1 task uses this status; they will move to “Todo”. Confirm to delete it.' });
    const confirmed = await as(owner, 'DELETE', `/teams/${teamId}/workflow-statuses/${review.status_id}?confirm=true`);
    expect(confirmed.json.data).toEqual({ moved_task_count: 1 });
    expect((await as(member, 'GET', `/tasks/${task.task_id}`)).json.data.workflow_status_id).toBe(todo.status_id);

    // Deleting the default hands the default to another status.
    await as(owner, 'DELETE', `/teams/${teamId}/workflow-statuses/${todo.status_id}?confirm=true`);
    const left = (await as(member, 'GET', `/teams/${teamId}/workflow-statuses`)).json.data;
    expect(left.filter((s: { is_default: boolean }) => s.is_default)).toHaveLength(1);
    expect((await as(member, 'GET', `/tasks/${task.task_id}`)).json.data.workflow_status_id).toBe(left.find((s: { is_default: boolean }) => s.is_default).status_id);

    // Replacing the statuses leaves tasks without one; their own status stays valid.
    await as(owner, 'POST', `/teams/${teamId}/workflow-statuses/apply-template`, { template_id: 'simple', replace_existing: true });
    expect((await as(member, 'GET', `/tasks/${task.task_id}`)).json.data).toMatchObject({ workflow_status_id: null, status: 'in_progress' });
  });

  it('refuses a status of another team on a task and a blank name', async () => {
    const other = (await as(owner, 'POST', '/teams', { name: 'Other' })).json.data.team_id;
    const foreign = (await as(owner, 'POST', `/teams/${other}/workflow-statuses`, { name: 'Open', category: 'unstarted', color: '#6B7280' })).json.data;
    expect(foreign.is_default).toBe(true);
    const task = (await as(member, 'POST', '/tasks', { title: 'Elsewhere', team_id: teamId })).json.data;
    expect((await as(member, 'PATCH', `/tasks/${task.task_id}`, { workflow_status_id: foreign.status_id })).status).toBe(400);
    const blank = await as(owner, 'POST', `/teams/${teamId}/workflow-statuses`, { name: '   ', category: 'done', color: '#10B981' });
    expect(blank.json.error.message).toBe('Name must not be blank');
  });
});

describe('work types', () => {
  it('gives an icon-less type the clipboard, applies a template with fields, and confirms deleting a used type', async () => {
    const added = (await as(owner, 'POST', `/teams/${teamId}/work-types`, { name: 'Spike' })).json.data;
    expect(added).toMatchObject({ icon: '📋', color: '#6B7280', is_default: false });
    const types = (await as(owner, 'POST', `/teams/${teamId}/work-types/apply-template`, { template_id: 'engineering', replace_existing: true })).json.data;
    expect(types.map((type: { name: string }) => type.name)).toEqual(['Feature', 'Bug', 'Chore']);
    const bug = types.find((type: { name: string }) => type.name === 'Bug');
    const fields = (await as(member, 'GET', `/teams/${teamId}/work-types/${bug.work_type_id}/fields`)).json.data;
    expect(fields[1]).toMatchObject({ field_key: 'severity', position: 1, is_pinned: true, is_required: true });
    expect((await as(owner, 'POST', `/teams/${teamId}/work-types/${bug.work_type_id}/fields`, { field_key: 'nope' })).status).toBe(404);
    expect((await as(owner, 'POST', `/teams/${teamId}/work-types/${bug.work_type_id}/fields`, { field_key: 'customer' })).json.data).toHaveLength(5);

    const task = (await as(member, 'POST', '/tasks', { title: 'Crash on save', team_id: teamId, work_type_id: bug.work_type_id, field_values: { severity: 'Major' } })).json.data;
    expect((await as(owner, 'DELETE', `/teams/${teamId}/work-types/${bug.work_type_id}`)).status).toBe(409);
    expect((await as(owner, 'DELETE', `/teams/${teamId}/work-types/${bug.work_type_id}?confirm=true`)).json.data).toEqual({ moved_task_count: 1 });
    const feature = types.find((type: { name: string }) => type.name === 'Feature');
    expect((await as(member, 'GET', `/tasks/${task.task_id}`)).json.data.work_type_id).toBe(feature.work_type_id);
  });
});

describe('who may change a workflow', () => {
  it('answers 403 to members on every changing route and lets them read', async () => {
    const status = (await as(owner, 'GET', `/teams/${teamId}/workflow-statuses`)).json.data[0];
    const type = (await as(owner, 'GET', `/teams/${teamId}/work-types`)).json.data[0];
    const base = `/teams/${teamId}`;
    const changes: [string, string, unknown?][] = [
      ['POST', `${base}/workflow-statuses`, { name: 'X', category: 'done', color: '#10B981' }],
      ['PATCH', `${base}/workflow-statuses/${status.status_id}`, { name: 'Y' }],
      ['DELETE', `${base}/workflow-statuses/${status.status_id}`],
      ['POST', `${base}/workflow-statuses/apply-template`, { template_id: 'simple', replace_existing: true }],
      ['POST', `${base}/work-types`, { name: 'Z' }],
      ['PATCH', `${base}/work-types/${type.work_type_id}`, { is_default: true }],
      ['DELETE', `${base}/work-types/${type.work_type_id}`],
      ['POST', `${base}/work-types/apply-template`, { template_id: 'marketing', replace_existing: true }],
      ['POST', `${base}/work-types/${type.work_type_id}/fields`, { field_key: 'budget' }],
      ['DELETE', `${base}/work-types/${type.work_type_id}/fields/priority`],
    ];
    for (const [method, path, body] of changes) expect([method, path, (await as(member, method, path, body)).status]).toEqual([method, path, 403]);
    for (const path of ['/workflow-templates', '/work-type-templates', '/field-library', `${base}/workflow-statuses`, `${base}/work-types`, `${base}/work-types/${type.work_type_id}/fields`]) {
      expect([path, (await as(member, 'GET', path)).status]).toEqual([path, 200]);
    }
  });
});
