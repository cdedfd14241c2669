import { describe, expect, it } from 'vitest';
import { type Client, clientChanges, formOf, websiteHref } from './client-form';

const makeClient = (extra: Partial<Client> = {}): Client => ({
  client_id: 'cli_1', name: 'Acme', contact_name: 'Rosa', email: 'ops@acme.test', phone: null, website: 'https://acme.test/', address: null,
  description: null, notes: null, is_active: true, project_count: 0, created_at: '2026-01-01T00:00:00Z', updated_at: null, ...extra,
});

describe('clientChanges', () => {
  it('sends only the fields that changed, trimmed, and a cleared field as null', () => {
    const client = makeClient();
    const form = { ...formOf(client), contact_name: '  ', phone: ' +34 600 ', name: 'Acme' };
    expect(clientChanges(client, form)).toEqual({ changes: { contact_name: null, phone: '+34 600' } });
    expect(clientChanges(client, formOf(client))).toEqual({ changes: {} });
  });

  it.each([
    ['a blank name', { name: '  ' }, { name: 'A client needs a name' }],
    ['an e-mail without a domain', { email: 'ops@' }, { email: 'Enter an address such as ana@example.com' }],
    ['notes over the limit', { notes: 'x'.repeat(20_001) }, { notes: 'At most 20,000 characters' }],
  ])('names the problem with %s and sends nothing', (_case, change, errors) => {
    const client = makeClient();
    expect(clientChanges(client, { ...formOf(client), ...change })).toEqual({ errors });
  });
});

describe('websiteHref', () => {
  it.each([
    ['https://acme.test/', 'https://acme.test/'],
    ['javascript:alert(1)', null],
    [null, null],
  ])('links %s as %s', (website, href) => {
    expect(websiteHref(website)).toBe(href);
  });
});
