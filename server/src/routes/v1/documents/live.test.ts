import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { LiveTestClient } from '../../../areas/documents/live-test-client.js';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
let origin: string;
let owner: Tokens;
const clients: LiveTestClient[] = [];

beforeAll(async () => {
  t = await startTestApp();
  await t.app.listen({ port: 0, host: '127.0.0.1' });
  origin = `ws://127.0.0.1:${(t.app.server.address() as AddressInfo).port}`;
  owner = await t.signIn('live-owner@example.com');
});
afterAll(async () => {
  for (const client of clients) client.close();
  await t.close();
});

async function newDocument(tokens: Tokens): Promise<string> {
  return (await t.call('POST', '/v1/documents', { token: tokens.access_token, body: { title: 'Plan' } })).json.data.document_id;
}

async function ticket(tokens: Tokens, documentId: string): Promise<string> {
  const reply = await t.call('POST', `/v1/documents/${documentId}/sync-ticket`, { token: tokens.access_token });
  expect(reply.status).toBe(200);
  return reply.json.data.ticket;
}

async function connect(tokens: Tokens, documentId: string): Promise<LiveTestClient> {
  const client = new LiveTestClient(socketUrl(documentId, await ticket(tokens, documentId)));
  clients.push(client);
  await client.until(() => client.synced);
  return client;
}

const readDocument = async (documentId: string) => (await t.call('GET', `/v1/documents/${documentId}`, { token: owner.access_token })).json.data;
const socketUrl = (documentId: string, credential: string) => `${origin}/v1/documents/${documentId}/sync?token=${encodeURIComponent(credential)}`;

/** The stored document once its text reads as given (updates reach the server a moment after they are sent). */
async function storedWhenText(documentId: string, text: string) {
  for (let attempt = 0; attempt < 250; attempt += 1) {
    const document = await readDocument(documentId);
    if (document.text_content === text) return document;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  throw new Error(`the stored text never became ${JSON.stringify(text)}`);
}

describe('the live document socket', () => {
  it('keeps two editors in step, gives a late editor the whole state, and stores the derived text', async () => {
    const documentId = await newDocument(owner);
    const before = (await readDocument(documentId)).version;
    const first = await connect(owner, documentId);
    const second = await connect(owner, documentId);

    first.type('Hello');
    await second.until(() => second.text() === 'Hello');
    first.type(' world');
    second.type('!');
    await first.until(() => first.text().length === 'Hello world!'.length);
    await second.until(() => second.text() === first.text());
    expect(first.text()).toMatch(/^Hello( world!|! world)$/);

    const late = await connect(owner, documentId);
    await late.until(() => late.text() === first.text());

    const stored = await storedWhenText(documentId, first.text());
    expect(stored.word_count).toBe(2);
    expect(stored.content).toEqual({ type: 'doc', content: [{ type: 'paragraph', content: [{ type: 'text', text: first.text() }] }] });
    expect(stored.version).toBeGreaterThanOrEqual(before + 3);
    expect(stored.collaborators).toEqual([{ actor_id: owner.actor_id }]);
  });

  it('passes presence between editors and drops it when one leaves', async () => {
    const documentId = await newDocument(owner);
    const first = await connect(owner, documentId);
    const second = await connect(owner, documentId);
    first.awareness.setLocalStateField('user', { name: 'Ada', color: '#ff6b6b' });
    await second.until(() => second.awareness.getStates().get(first.doc.clientID)?.user?.name === 'Ada');
    first.close();
    await second.until(() => !second.awareness.getStates().has(first.doc.clientID));
  });

  it('sends a fallback save to connected editors', async () => {
    const documentId = await newDocument(owner);
    const editor = await connect(owner, documentId);
    editor.type('draft');
    const current = await storedWhenText(documentId, 'draft');
    const saved = await t.call('PATCH', `/v1/documents/${documentId}`, {
      token: owner.access_token,
      body: { content: { type: 'doc', content: [{ type: 'paragraph', content: [{ type: 'text', text: 'saved offline' }] }] }, text_content: 'saved offline', expected_version: current.version },
    });
    expect(saved.status).toBe(200);
    expect(saved.json.data.version).toBe(current.version + 1);
    await editor.until(() => editor.text() === 'saved offline');
  });

  it.each([
    ['no ticket', () => ''],
    ['an access token in place of a ticket', () => owner.access_token],
    ['a ticket already used', async (documentId: string) => {
      const used = await ticket(owner, documentId);
      const first = new LiveTestClient(socketUrl(documentId, used));
      clients.push(first);
      await first.until(() => first.synced);
      return used;
    }],
  ])('closes a connection opened with %s with 4001 and a reason, sending no document', async (_case, credential) => {
    const documentId = await newDocument(owner);
    const client = new LiveTestClient(socketUrl(documentId, await credential(documentId)));
    clients.push(client);
    await client.until(() => client.closed !== null);
    expect(client.closed!.code).toBe(4001);
    expect(client.closed!.reason).toMatch(/reload the page/i);
    expect(client.synced).toBe(false);
  });

  it('refuses a ticket for a document of another workspace', async () => {
    const stranger = await t.signIn('live-stranger@example.com');
    const documentId = await newDocument(owner);
    const strangersDocument = await newDocument(stranger);
    const client = new LiveTestClient(socketUrl(documentId, await ticket(stranger, strangersDocument)));
    clients.push(client);
    await client.until(() => client.closed !== null);
    expect(client.closed).toEqual({ code: 4001, reason: 'This document does not exist or was deleted.' });
    expect((await t.call('POST', `/v1/documents/${documentId}/sync-ticket`, { token: stranger.access_token })).status).toBe(404);
  });
});
