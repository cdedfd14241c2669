import fs from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp({ ZOBRIN_SERVER_ATTACHMENT_LIMIT_BYTES: '2048' });
});
afterAll(() => t.close());

let counter = 0;
const newUser = () => t.signIn(`attach-${(counter += 1)}@example.com`);
const PNG = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Buffer.alloc(32, 7)]);

/** A multipart body with the given fields and one file. */
function multipart(fields: Record<string, string>, file: { name: string; type: string; content: Buffer }): { body: Buffer; headers: Record<string, string> } {
  const boundary = '----zobrin-test-boundary';
  const parts: Buffer[] = Object.entries(fields).map(([name, value]) => Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="${name}"\r\n\r\n${value}\r\n`));
  parts.push(Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="${file.name}"\r\nContent-Type: ${file.type}\r\n\r\n`), file.content, Buffer.from(`\r\n--${boundary}--\r\n`));
  return { body: Buffer.concat(parts), headers: { 'content-type': `multipart/form-data; boundary=${boundary}` } };
}

async function sessionOf(tokens: Tokens): Promise<string> {
  return (await t.call('POST', '/v1/sessions', { token: tokens.access_token, body: { intent_text: 'Design', source: 'timer' } })).json.data.session_id;
}

async function upload(tokens: Tokens, entityId: string, file: { name: string; type: string; content: Buffer }) {
  const form = multipart({ entity_type: 'session', entity_id: entityId }, file);
  return t.call('POST', '/v1/attachments', { token: tokens.access_token, body: form.body, headers: form.headers });
}

describe('POST /attachments', () => {
  it('stores the file by content hash with the type read from its bytes, and lists it', async () => {
    const tokens = await newUser();
    const sessionId = await sessionOf(tokens);
    const reply = await upload(tokens, sessionId, { name: 'shot.txt', type: 'text/plain', content: PNG });
    expect(reply.status).toBe(201);
    expect(reply.json.data).toMatchObject({ file_name: 'shot.txt', content_type: 'image/png', file_size_bytes: PNG.length });
    const stored = fs.readdirSync(path.join(t.dir, 'attachments'), { recursive: true }).map(String);
    expect(stored.some((name) => /^[0-9a-f]{2}[\\/][0-9a-f]{64}$/.test(name))).toBe(true);
    const listed = await t.call('GET', `/v1/attachments?entity_type=session&entity_id=${sessionId}`, { token: tokens.access_token });
    expect(listed.json.data.map((item: { attachment_id: string }) => item.attachment_id)).toEqual([reply.json.data.attachment_id]);
  });

  it('refuses a file over the size limit with 413 and stores nothing', async () => {
    const tokens = await newUser();
    const sessionId = await sessionOf(tokens);
    const reply = await upload(tokens, sessionId, { name: 'big.bin', type: 'application/octet-stream', content: Buffer.alloc(4096, 1) });
    expect(reply.status).toBe(413);
    expect(reply.json.error.code).toBe('FILE_TOO_LARGE');
    expect((await t.call('GET', `/v1/attachments?entity_type=session&entity_id=${sessionId}`, { token: tokens.access_token })).json.data).toEqual([]);
  });

  it('keeps only the base name of a file name with folders in it', async () => {
    const tokens = await newUser();
    const reply = await upload(tokens, await sessionOf(tokens), { name: '../../etc/passwd', type: 'text/plain', content: Buffer.from('hello') });
    expect(reply.json.data.file_name).toBe('passwd');
  });

  it("refuses another workspace's entity", async () => {
    const owner = await newUser();
    const stranger = await newUser();
    expect((await upload(stranger, await sessionOf(owner), { name: 'a.txt', type: 'text/plain', content: Buffer.from('x') })).status).toBe(404);
  });
});

describe('downloading', () => {
  it('serves a file by its one-file token with nosniff, and HTML only as a download', async () => {
    const tokens = await newUser();
    const sessionId = await sessionOf(tokens);
    const html = await upload(tokens, sessionId, { name: 'page.png', type: 'image/png', content: Buffer.from('<!doctype html><script>alert(1)</script>') });
    expect(html.json.data.content_type).toBe('text/html');
    const url = html.json.data.download_url as string;
    expect(url).not.toContain(tokens.access_token);
    const served = await t.call('GET', url);
    expect(served.status).toBe(200);
    expect(served.headers['x-content-type-options']).toBe('nosniff');
    expect(served.headers['content-disposition']).toMatch(/^attachment;/);

    const image = await upload(tokens, sessionId, { name: 'a.png', type: 'image/png', content: PNG });
    const inline = await t.call('GET', image.json.data.download_url);
    expect(inline.headers['content-disposition']).toMatch(/^inline;/);
    expect((await t.call('GET', `${image.json.data.download_url}&dl=1`)).headers['content-disposition']).toMatch(/^attachment;/);
  });

  it('refuses a token of another file or an expired one', async () => {
    const tokens = await newUser();
    const sessionId = await sessionOf(tokens);
    const first = (await upload(tokens, sessionId, { name: 'a.txt', type: 'text/plain', content: Buffer.from('one') })).json.data;
    const second = (await upload(tokens, sessionId, { name: 'b.txt', type: 'text/plain', content: Buffer.from('two') })).json.data;
    const token = new URL(first.download_url, 'http://x').searchParams.get('token')!;
    expect((await t.call('GET', `/v1/attachments/${second.attachment_id}/download?token=${encodeURIComponent(token)}`)).status).toBe(404);
    t.clock.advance(6 * 60_000);
    expect((await t.call('GET', first.download_url)).status).toBe(404);
  });

  it('treats SVG as a download, never inline', async () => {
    const tokens = await newUser();
    const svg = await upload(tokens, await sessionOf(tokens), { name: 'x.svg', type: 'image/svg+xml', content: Buffer.from('<svg xmlns="http://www.w3.org/2000/svg"><script>1</script></svg>') });
    expect(svg.json.data.content_type).toBe('image/svg+xml');
    expect((await t.call('GET', svg.json.data.download_url)).headers['content-disposition']).toMatch(/^attachment;/);
  });
});
