import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { WORKSPACE_STORAGE_ALLOWANCE_BYTES } from '../../../areas/entity-blocks/attachments-service.js';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { joinWorkspace } from '../../../test-support/team.js';

let t: TestApp;
let owner: Tokens;
let admin: Tokens;
let alice: Tokens;
let bob: Tokens;
beforeAll(async () => {
  t = await startTestApp();
  owner = await t.signIn('storage-owner@example.com');
  admin = await joinWorkspace(t, owner, 'storage-admin@example.com', 'admin');
  alice = await joinWorkspace(t, owner, 'storage-alice@example.com', 'member');
  bob = await joinWorkspace(t, owner, 'storage-bob@example.com', 'member');
});
afterAll(() => t.close());

async function upload(tokens: Tokens, entityType: string, entityId: string, name: string, size: number) {
  const boundary = '----storage-test';
  const body = Buffer.concat([
    Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="entity_type"\r\n\r\n${entityType}\r\n`),
    Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="entity_id"\r\n\r\n${entityId}\r\n`),
    Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="${name}"\r\nContent-Type: text/plain\r\n\r\n`),
    Buffer.alloc(size, 'a'),
    Buffer.from(`\r\n--${boundary}--\r\n`),
  ]);
  const reply = await t.call('POST', '/v1/attachments', { token: tokens.access_token, body, headers: { 'content-type': `multipart/form-data; boundary=${boundary}` } });
  expect(reply.status).toBe(201);
  return reply.json.data.attachment_id as string;
}

const listed = async (tokens: Tokens) => (await t.call('GET', '/v1/attachments', { token: tokens.access_token })).json.data as any[];

describe('the workspace file listing and storage usage', () => {
  it('lists every file the caller may see with where it is attached, never another member’s plate items', async () => {
    const document = (await t.call('POST', '/v1/documents', { token: alice.access_token, body: { title: 'Shared' } })).json.data.document_id;
    const plateItem = (await t.call('POST', '/v1/plate', { token: bob.access_token, body: { entity_type: 'note', title: 'Private' } })).json.data.plate_item_id;
    const onDocument = await upload(alice, 'document', document, 'plan.txt', 100);
    const onPlate = await upload(bob, 'plate_item', plateItem, 'mine.txt', 50);

    const seenByAlice = await listed(alice);
    expect(seenByAlice.map((row) => row.attachment_id)).toContain(onDocument);
    expect(seenByAlice.map((row) => row.attachment_id)).not.toContain(onPlate);
    expect(seenByAlice.find((row) => row.attachment_id === onDocument)).toMatchObject({ entity_type: 'document', entity_id: document, file_name: 'plan.txt', can_delete: true });
    expect((await listed(bob)).map((row) => row.attachment_id)).toEqual(expect.arrayContaining([onDocument, onPlate]));

    const usage = (await t.call('GET', '/v1/storage/usage', { token: bob.access_token })).json.data;
    expect(usage).toEqual({ used_bytes: 150, limit_bytes: WORKSPACE_STORAGE_ALLOWANCE_BYTES, used_pct: 0, file_count: 2 });
    expect((await t.call('GET', '/v1/attachments?entity_type=document', { token: bob.access_token })).status).toBe(400);
  });

  it('lets the uploader, the owner of the entity and admins delete a file, and refuses anyone else', async () => {
    const document = (await t.call('POST', '/v1/documents', { token: alice.access_token, body: { title: 'Alice’s' } })).json.data.document_id;
    const byBob = await upload(bob, 'document', document, 'bob.txt', 10);
    const byAlice = await upload(alice, 'document', document, 'alice.txt', 10);
    const another = await upload(alice, 'document', document, 'third.txt', 10);

    expect((await listed(bob)).find((row) => row.attachment_id === byAlice).can_delete).toBe(false);
    const refused = await t.call('DELETE', `/v1/attachments/${byAlice}`, { token: bob.access_token });
    expect(refused.status).toBe(403);
    expect(refused.json.error.message).toMatch(/uploaded this file/);

    expect((await t.call('DELETE', `/v1/attachments/${byBob}`, { token: alice.access_token })).status).toBe(204); // owns the document
    expect((await t.call('DELETE', `/v1/attachments/${byAlice}`, { token: alice.access_token })).status).toBe(204); // uploaded it
    expect((await t.call('DELETE', `/v1/attachments/${another}`, { token: admin.access_token })).status).toBe(204); // admin
    expect((await listed(owner)).map((row) => row.attachment_id)).not.toContain(byBob);
  });
});
