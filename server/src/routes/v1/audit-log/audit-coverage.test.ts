import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
let owner: Tokens;
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ACCESS_TOKEN_TTL_SECONDS: '86400' });
  owner = await t.signIn('coverage-owner@example.com');
});
afterAll(() => t.close());

type Method = 'POST' | 'PATCH' | 'DELETE';

async function call(method: Method | 'GET', url: string, body?: unknown) {
  return t.call(method, `/v1${url}`, { token: owner.access_token, body });
}

async function created(url: string, body: unknown, idField: string): Promise<string> {
  const answer = await call('POST', url, body);
  expect(answer.status, JSON.stringify(answer.json)).toBeLessThan(300);
  return answer.json.data[idField] as string;
}

/** The workspace log's events for one record, newest first. */
async function eventsFor(entityType: string, entityId: string) {
  const log = await call('GET', `/audit-log?entity_type=${entityType}&limit=200`);
  return (log.json.data as { action: string; entity_id: string; changes: Record<string, unknown>; metadata: Record<string, unknown> }[]).filter(
    (event) => event.entity_id === entityId,
  );
}

const newGoal = () => created('/goals', { title: 'Ship the beta' }, 'goal_id');
const newProject = () => created('/projects', { name: 'Billing' }, 'project_id');
const newDocument = () => created('/documents', { title: 'Runbook' }, 'document_id');
const newPlateItem = () => created('/plate', { entity_type: 'note', title: 'Call the bank' }, 'plate_item_id');
async function newClosedSession() {
  const id = await created('/sessions', { intent_text: 'Review the invoices' }, 'session_id');
  t.clock.advance(2 * 60_000);
  await call('POST', `/sessions/${id}/close`, {});
  return id;
}

interface Case {
  name: string;
  entityType: string;
  make: () => Promise<string>;
  change?: (id: string) => [Method, string, unknown?];
  action: string;
  changes?: Record<string, unknown>;
  metadata?: Record<string, unknown>;
}

const cases: Case[] = [
  { name: 'goal update', entityType: 'goal', make: newGoal, change: (id) => ['PATCH', `/goals/${id}`, { title: 'Ship the beta early' }], action: 'update', changes: { title: { old: 'Ship the beta', new: 'Ship the beta early' } } },
  { name: 'goal delete', entityType: 'goal', make: newGoal, change: (id) => ['DELETE', `/goals/${id}`], action: 'delete', changes: { title: 'Ship the beta' } },
  { name: 'project update', entityType: 'project', make: newProject, change: (id) => ['PATCH', `/projects/${id}`, { name: 'Billing v2' }], action: 'update', changes: { name: { old: 'Billing', new: 'Billing v2' } } },
  { name: 'project archive', entityType: 'project', make: newProject, change: (id) => ['PATCH', `/projects/${id}`, { archived: true }], action: 'archive', changes: { archived: { old: 0, new: 1 } } },
  { name: 'session start', entityType: 'session', make: () => created('/sessions', { intent_text: 'Plan the sprint' }, 'session_id'), action: 'create', changes: { intent_text: { old: null, new: 'Plan the sprint' } } },
  { name: 'session edit', entityType: 'session', make: newClosedSession, change: (id) => ['PATCH', `/sessions/${id}`, { intent_text: 'Review the March invoices' }], action: 'update', changes: { intent_text: { old: 'Review the invoices', new: 'Review the March invoices' } } },
  { name: 'session close', entityType: 'session', make: () => created('/sessions', { intent_text: 'Standup' }, 'session_id'), change: (id) => ['POST', `/sessions/${id}/close`, {}], action: 'update', changes: { state: { old: 'active', new: 'closed' } } },
  { name: 'session delete', entityType: 'session', make: newClosedSession, change: (id) => ['DELETE', `/sessions/${id}`], action: 'delete', changes: { intent_text: { old: 'Review the invoices', new: null } } },
  { name: 'plate item add', entityType: 'plate_item', make: newPlateItem, action: 'create', changes: { title: { old: null, new: 'Call the bank' } } },
  { name: 'plate item edit', entityType: 'plate_item', make: newPlateItem, change: (id) => ['PATCH', `/plate/${id}`, { status: 'done' }], action: 'update', changes: { status: { old: 'active', new: 'done' } } },
  { name: 'plate item delete', entityType: 'plate_item', make: newPlateItem, change: (id) => ['DELETE', `/plate/${id}`], action: 'delete', changes: { title: { old: 'Call the bank', new: null } } },
  { name: 'document create', entityType: 'document', make: newDocument, action: 'create', changes: { title: { old: null, new: 'Runbook' } } },
  { name: 'document rename', entityType: 'document', make: newDocument, change: (id) => ['PATCH', `/documents/${id}`, { title: 'Incident runbook' }], action: 'update', changes: { title: { old: 'Runbook', new: 'Incident runbook' } } },
  { name: 'document archive', entityType: 'document', make: newDocument, change: (id) => ['PATCH', `/documents/${id}`, { archived: true }], action: 'archive' },
  { name: 'document delete', entityType: 'document', make: newDocument, change: (id) => ['DELETE', `/documents/${id}`], action: 'delete', changes: { title: { old: 'Runbook', new: null } } },
];

describe('audit coverage', () => {
  it.each(cases)('$name writes a $action event for the $entityType', async ({ entityType, make, change, action, changes }) => {
    const id = await make();
    if (change) {
      const [method, url, body] = change(id);
      const answer = await call(method, url, body);
      expect(answer.status, JSON.stringify(answer.json)).toBeLessThan(300);
    }
    const [latest] = await eventsFor(entityType, id);
    expect(latest).toMatchObject({ action, entity_id: id });
    if (changes) expect(latest!.changes).toMatchObject(changes);
  });

  it('keeps the words of a busy session out of the log, and still records what changed', async () => {
    const id = await created('/sessions', { intent_text: 'Doctor appointment', visibility: 'busy' }, 'session_id');
    await call('PATCH', `/sessions/${id}`, { intent_text: 'Dentist', estimated_duration_min: 45 });
    const events = await eventsFor('session', id);
    expect(JSON.stringify(events)).not.toMatch(/Doctor|Dentist/);
    expect(events[0]!.changes).toMatchObject({ intent_text: { old: '[private]', new: '[private]' }, estimated_duration_min: { new: 45 } });
  });

  it('records a goal archived by a merge', async () => {
    const keep = await newGoal();
    const drop = await newGoal();
    expect((await call('POST', '/goals/merge', { target_goal_id: keep, source_goal_ids: [drop] })).status).toBe(200);
    expect((await eventsFor('goal', drop))[0]).toMatchObject({ action: 'archive', metadata: { merged_into: keep } });
  });

  it('writes no event for an edit that changes nothing', async () => {
    const id = await newGoal();
    await call('PATCH', `/goals/${id}`, { title: 'Ship the beta' });
    expect((await eventsFor('goal', id)).map((event) => event.action)).toEqual(['create']);
  });

  it.each([
    ['a goal edit', newGoal, (id: string): [Method, string, unknown] => ['PATCH', `/goals/${id}`, { title: 'Lost' }], 'SELECT title FROM goals WHERE goal_id = ?', 'Ship the beta'],
    ['a plate item delete', newPlateItem, (id: string): [Method, string, unknown] => ['DELETE', `/plate/${id}`, undefined], 'SELECT title FROM plate_items WHERE plate_item_id = ?', 'Call the bank'],
    ['a document rename', newDocument, (id: string): [Method, string, unknown] => ['PATCH', `/documents/${id}`, { title: 'Lost' }], 'SELECT title FROM documents WHERE document_id = ?', 'Runbook'],
  ])('rolls back %s whose audit event cannot be written', async (_name, make, change, readTitle, kept) => {
    const id = await make();
    const spy = vi.spyOn(t.app.services.audit, 'record').mockImplementation(() => {
      throw new Error('audit store unavailable');
    });
    try {
      const [method, url, body] = change(id);
      expect((await call(method, url, body)).status).toBe(500);
    } finally {
      spy.mockRestore();
    }
    expect(t.app.services.db.prepare(readTitle).pluck().get(id)).toBe(kept);
  });
});
