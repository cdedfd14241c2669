import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { nextFieldValues } from '../../../areas/workflows/task-field-values.js';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
let owner: Tokens;
let teamId: string;
let bug: string;
let chore: string;

// The engineering template: a Bug enables priority (pinned), severity (pinned and required), steps and environment.
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  owner = await t.signIn('fields-owner@example.com');
  teamId = (await as('POST', '/teams', { name: 'Platform' })).json.data.team_id;
  const types = (await as('POST', `/teams/${teamId}/work-types/apply-template`, { template_id: 'engineering', replace_existing: true })).json.data;
  bug = types.find((type: { name: string }) => type.name === 'Bug').work_type_id;
  chore = types.find((type: { name: string }) => type.name === 'Chore').work_type_id;
});
afterAll(() => t.close());

function as(method: string, path: string, body?: unknown) {
  return t.call(method as 'GET', `/v1${path}`, { token: owner.access_token, body });
}

describe('work-type fields on tasks', () => {
  it('describes each enabled field for the task forms', async () => {
    const fields = (await as('GET', `/teams/${teamId}/work-types/${bug}/fields`)).json.data;
    expect(fields.find((field: { field_key: string }) => field.field_key === 'severity')).toEqual({
      field_key: 'severity', position: 1, is_pinned: true, is_required: true, display_name: 'Severity', field_type: 'select', options: ['Critical', 'Major', 'Minor', 'Trivial'],
    });
  });

  it('refuses a new task without its required field, then keeps the values it is given', async () => {
    const refused = await as('POST', '/tasks', { title: 'Login loops', team_id: teamId, work_type_id: bug, field_values: { priority: 'High' } });
    expect(refused.status).toBe(400);
    expect(refused.json.error.message).toBe('Severity is required for a Bug');
    expect((await as('GET', '/tasks?status=all')).json.data).toEqual([]);

    const made = await as('POST', '/tasks', { title: 'Login loops', team_id: teamId, work_type_id: bug, field_values: { severity: 'Major', priority: ' High ', environment: '' } });
    expect(made.status).toBe(201);
    expect(made.json.data.field_values).toEqual({ severity: 'Major', priority: 'High' });

    const blanked = await as('PATCH', `/tasks/${made.json.data.task_id}`, { field_values: { severity: '  ' } });
    expect(blanked.status).toBe(400);
    expect(blanked.json.error.message).toBe('Severity is required for a Bug');
    const edited = await as('PATCH', `/tasks/${made.json.data.task_id}`, { field_values: { priority: '', environment: 'Safari 17' } });
    expect(edited.json.data.field_values).toEqual({ severity: 'Major', environment: 'Safari 17' });
  });

  it('accepts a task of a type without required fields as before', async () => {
    const made = await as('POST', '/tasks', { title: 'Tidy the scripts', team_id: teamId, work_type_id: chore });
    expect(made.status).toBe(201);
    expect(made.json.data.field_values).toEqual({});
  });
});

describe('nextFieldValues', () => {
  const bugType = { name: 'Bug', fields: [{ field_key: 'severity', is_required: true }, { field_key: 'priority', is_required: false }, { field_key: 'story_points', is_required: false }, { field_key: 'launch_date', is_required: false }] };
  it.each([
    ['a field the type does not enable', { severity: 'Major', budget: '10' }, '"budget" is not a field of the Bug work type'],
    ['a choice outside the list', { severity: 'Catastrophic' }, 'Severity must be one of Critical, Major, Minor, Trivial'],
    ['a number that is not one', { severity: 'Minor', story_points: 'three' }, 'Story points must be a number'],
    ['a date that is not one', { severity: 'Minor', launch_date: '2026-02-30x' }, 'Launch date must be a date (YYYY-MM-DD)'],
  ])('refuses %s', (_case, given, message) => {
    expect(() => nextFieldValues(bugType, given, null)).toThrow(message);
  });

  it('refuses values for a task without a work type', () => {
    expect(() => nextFieldValues(null, { severity: 'Major' }, {})).toThrow('Choose a work type before filling in its fields');
  });

  it('lets a change leave an earlier required value alone', () => {
    expect(nextFieldValues(bugType, { story_points: '3' }, { severity: 'Minor' })).toEqual({ severity: 'Minor', story_points: '3' });
  });
});
