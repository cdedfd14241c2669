import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens, callerOf } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/members.js';

let t: TestApp;
let owner: Tokens;
let admin: Tokens;
let member: Tokens;
let outsider: Tokens;

beforeAll(async () => {
  t = await startTestApp();
  owner = await t.signIn('clients-owner@example.com');
  admin = await joinWorkspace(t, owner, 'clients-admin@example.com', 'admin');
  member = await joinWorkspace(t, owner, 'clients-member@example.com');
  outsider = await t.signIn('clients-outsider@example.com');
});
afterAll(() => t.close());

const as = (who: Tokens) => callerOf(t, who);

async function newClient(name: string, details: Record<string, unknown> = {}): Promise<string> {
  const created = await as(owner).post('/clients', { name, ...details });
  expect(created.status).toBe(201);
  return created.json.data.client_id as string;
}

describe('clients', () => {
  it('creates with details, edits only what is sent, and clears blanked fields', async () => {
    const created = await as(admin).post('/clients', { name: '  Acme Corp ', email: 'ops@acme.test', website: 'acme.test/about' });
    expect(created.status).toBe(201);
    expect(created.json.data).toMatchObject({
      name: 'Acme Corp', email: 'ops@acme.test', website: 'https://acme.test/about', is_active: true, project_count: 0, contact_name: null,
    });
    const clientId = created.json.data.client_id as string;

    const edited = await as(owner).patch(`/clients/${clientId}`, {
      contact_name: 'Rosa Díaz', phone: '+34 600 000 000', address: 'Calle Mayor 1\nMadrid', description: 'Retail chain', notes: 'Invoices monthly',
    });
    expect(edited.json.data).toMatchObject({
      name: 'Acme Corp', email: 'ops@acme.test', contact_name: 'Rosa Díaz', phone: '+34 600 000 000', address: 'Calle Mayor 1\nMadrid', notes: 'Invoices monthly',
    });
    const cleared = await as(owner).patch(`/clients/${clientId}`, { email: '  ', phone: null });
    expect(cleared.json.data).toMatchObject({ email: null, phone: null, contact_name: 'Rosa Díaz' });
    expect((await as(member).get(`/clients/${clientId}`)).json.data).toEqual(cleared.json.data);
  });

  it.each([
    ['an e-mail without a domain', { email: 'ops@' }, 'The e-mail must be an address such as ana@example.com'],
    ['a script address as web site', { website: 'javascript:alert(1)' }, 'The web site must be a web address such as https://example.com'],
    ['a web site without a real host', { website: 'https://localhost' }, 'The web site must be a web address such as https://example.com'],
    ['an e-mail over 320 characters', { email: `${'a'.repeat(320)}@x.io` }, 'The field "email" must be at most 320 characters.'],
    ['a web site over 2048 characters', { website: `https://a.io/${'p'.repeat(2048)}` }, 'The field "website" must be at most 2048 characters.'],
    ['a blank name', { name: '   ' }, 'A client needs a name'],
    ['an unknown field', { owner: 'me' }, 'The request has an unknown field "owner".'],
  ])('refuses %s with a readable 400', async (_case, changes, message) => {
    const clientId = await newClient('Validation Ltd');
    const answer = await as(owner).patch(`/clients/${clientId}`, changes);
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toBe(message);
  });

  it('lets members read but not create, edit or deactivate', async () => {
    const clientId = await newClient('Readable Inc');
    expect((await as(member).get('/clients')).json.data.map((client: { name: string }) => client.name)).toContain('Readable Inc');
    expect((await as(member).post('/clients', { name: 'Sneaky' })).status).toBe(403);
    expect((await as(member).patch(`/clients/${clientId}`, { notes: 'x' })).status).toBe(403);
    expect((await as(member).patch(`/clients/${clientId}`, { is_active: false })).status).toBe(403);
    expect((await as(member).get(`/clients/${clientId}`)).json.data.notes).toBeNull();
  });

  it('deactivates and reactivates: active=true leaves a deactivated client out, the full list keeps it', async () => {
    const clientId = await newClient('Dormant GmbH');
    expect((await as(owner).patch(`/clients/${clientId}`, { is_active: false })).json.data.is_active).toBe(false);
    const active = (await as(member).get('/clients?active=true')).json.data.map((client: { client_id: string }) => client.client_id);
    const all = (await as(member).get('/clients')).json.data.map((client: { client_id: string }) => client.client_id);
    expect(active).not.toContain(clientId);
    expect(all).toContain(clientId);
    expect((await as(admin).patch(`/clients/${clientId}`, { is_active: true })).json.data.is_active).toBe(true);
    expect((await as(member).get('/clients?active=true')).json.data.map((client: { client_id: string }) => client.client_id)).toContain(clientId);
  });

  it("lists a client's projects and counts them", async () => {
    const clientId = await newClient('Linked Co');
    const other = await newClient('Other Co');
    const projectIds: string[] = [];
    for (const name of ['Website', 'App']) {
      const project = (await as(member).post('/projects', { name })).json.data;
      expect((await as(member).patch(`/projects/${project.project_id}`, { client_id: clientId })).status).toBe(200);
      projectIds.push(project.project_id);
    }
    await as(member).post('/projects', { name: 'Unlinked' });
    await as(member).patch(`/projects/${projectIds[1]}`, { archived: true });

    const linked = await as(member).get(`/projects?client_id=${clientId}`);
    expect(linked.json.data.map((project: { name: string; client_name: string }) => [project.name, project.client_name])).toEqual([['App', 'Linked Co'], ['Website', 'Linked Co']]);
    expect((await as(member).get(`/projects?client_id=${clientId}&archived=false`)).json.data.map((project: { name: string }) => project.name)).toEqual(['Website']);
    expect((await as(member).get(`/projects?client_id=${other}`)).json.data).toEqual([]);
    expect((await as(member).get(`/clients/${clientId}`)).json.data.project_count).toBe(2);
  });

  it("never shows or changes another workspace's client", async () => {
    const clientId = await newClient('Private Client', { notes: 'secret terms' });
    expect((await as(outsider).get(`/clients/${clientId}`)).status).toBe(404);
    expect((await as(outsider).patch(`/clients/${clientId}`, { name: 'Taken' })).status).toBe(404);
    expect((await as(outsider).get('/clients')).json.data.map((client: { client_id: string }) => client.client_id)).not.toContain(clientId);
    expect((await as(outsider).get(`/projects?client_id=${clientId}`)).json.data).toEqual([]);
    const own = (await as(outsider).post('/projects', { name: 'Mine' })).json.data;
    expect((await as(outsider).patch(`/projects/${own.project_id}`, { client_id: clientId })).status).toBe(404);
    expect((await as(owner).get(`/clients/${clientId}`)).json.data).toMatchObject({ name: 'Private Client', notes: 'secret terms' });
  });
});
