import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import zlib from 'node:zlib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp } from '../test-support/harness.js';
import { chooseEncoding } from './compressed-assets.js';
import { indexPageFor } from './web-client.js';

const INDEX = '<!doctype html>\n<html lang="en">\n  <head>\n    <meta charset="UTF-8" />\n    <title>Zobrin</title>\n    <script type="module" src="/assets/index-abc.js"></script>\n  </head>\n  <body><div id="root"></div></body>\n</html>\n';
// Large and repetitive, as a real entry module is: compression pays off.
const ENTRY = 'export const greeting = "hello";\n'.repeat(400);

let t: TestApp;
let webDist: string;

beforeAll(async () => {
  webDist = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-web-dist-'));
  fs.mkdirSync(path.join(webDist, 'assets'));
  fs.writeFileSync(path.join(webDist, 'index.html'), INDEX);
  fs.writeFileSync(path.join(webDist, 'version.json'), '{"version":"dev"}');
  fs.writeFileSync(path.join(webDist, 'assets', 'index-abc.js'), ENTRY);
  fs.writeFileSync(path.join(webDist, 'assets', 'font-abc.woff2'), Buffer.alloc(2048, 7));
  t = await startTestApp({ ZOBRIN_SERVER_WEB_DIST: webDist });
});
afterAll(async () => {
  await t.close();
  fs.rmSync(webDist, { recursive: true, force: true });
});

/** Runs the index page's inline scripts as the browser would; gives what the client then finds in the global. */
function runtimeConfigOf(page: string, injected?: Record<string, unknown>): unknown {
  const window: Record<string, unknown> = injected ? { __ZOBRIN_CONFIG__: injected } : {};
  for (const [, script] of page.matchAll(/<script>(.*?)<\/script>/gs)) vm.runInNewContext(script!, { window, Object });
  return window.__ZOBRIN_CONFIG__ ?? null;
}

describe('the index page', () => {
  it.each(['/', '/index.html', '/login', '/w/acme/tasks?x=1'])('at %s hands the client the origin it was loaded from, uncached', async (url) => {
    const page = await t.call('GET', url, { headers: { host: '192.168.1.20:3100' } });
    expect(page.status).toBe(200);
    expect(page.headers['content-type']).toMatch(/^text\/html/);
    expect(page.headers['cache-control']).toBe('no-cache');
    expect(runtimeConfigOf(String(page.json))).toEqual({ serverOrigin: 'http://192.168.1.20:3100' });
  });

  it('sets the settings before the entry module is loaded', async () => {
    const page = String((await t.call('GET', '/', { headers: { host: 'localhost:4000' } })).json);
    expect(page.indexOf('__ZOBRIN_CONFIG__')).toBeGreaterThan(page.indexOf('<head>'));
    expect(page.indexOf('__ZOBRIN_CONFIG__')).toBeLessThan(page.indexOf('src="/assets/index-abc.js"'));
  });

  it('keeps settings injected before the page loaded, as the desktop shell injects them', async () => {
    const page = String((await t.call('GET', '/', { headers: { host: 'localhost:3000' } })).json);
    expect(runtimeConfigOf(page, { serverOrigin: 'http://192.168.1.20:3000' })).toEqual({ serverOrigin: 'http://192.168.1.20:3000' });
  });

  it('leaves the settings out for a malformed Host, so the client keeps its built-in origin', async () => {
    const page = await t.call('GET', '/', { headers: { host: 'evil.test"></script><script>alert(1)//' } });
    expect(page.status).toBe(200);
    expect(String(page.json)).not.toContain('__ZOBRIN_CONFIG__');
    expect(String(page.json)).not.toContain('alert(1)');
  });

  it('escapes the settings so they can never close the script element', () => {
    const page = indexPageFor(INDEX, 'http://x</script><script>alert(1)</script>');
    expect(page).not.toContain('</script><script>alert(1)');
    expect(runtimeConfigOf(page)).toEqual({ serverOrigin: 'http://x</script><script>alert(1)</script>' });
  });
});

describe('hashed assets', () => {
  it.each([
    ['br, gzip, deflate', 'br', (data: Buffer) => zlib.brotliDecompressSync(data)],
    ['gzip', 'gzip', (data: Buffer) => zlib.gunzipSync(data)],
  ])('are sent compressed to a client accepting "%s" (%s), cached for a year', async (accept, encoding, decode) => {
    const answer = await t.app.inject({ method: 'GET', url: '/assets/index-abc.js', headers: { 'accept-encoding': accept } });
    expect(answer.statusCode).toBe(200);
    expect(answer.headers['content-encoding']).toBe(encoding);
    expect(answer.headers['cache-control']).toBe('public, max-age=31536000, immutable');
    expect(answer.headers.vary).toBe('Accept-Encoding');
    expect(answer.headers['content-type']).toMatch(/^text\/javascript/);
    expect(answer.rawPayload.length).toBeLessThan(ENTRY.length / 10);
    expect(decode(answer.rawPayload).toString()).toBe(ENTRY);
  });

  it('are sent as they are to a client that accepts no compression, and fonts always are', async () => {
    const plain = await t.app.inject({ method: 'GET', url: '/assets/index-abc.js' });
    expect(plain.headers['content-encoding']).toBeUndefined();
    expect(plain.body).toBe(ENTRY);
    const font = await t.app.inject({ method: 'GET', url: '/assets/font-abc.woff2', headers: { 'accept-encoding': 'br, gzip' } });
    expect(font.headers['content-encoding']).toBeUndefined();
    expect(font.headers['content-type']).toBe('font/woff2');
    expect(font.rawPayload.length).toBe(2048);
  });

  it('answer a missing file with the JSON 404, not the index page', async () => {
    const answer = await t.call('GET', '/assets/index-gone.js');
    expect(answer.status).toBe(404);
    expect(answer.json.error.code).toBe('NOT_FOUND');
  });

  it('leave the other files uncached', async () => {
    const answer = await t.call('GET', '/version.json');
    expect(answer.status).toBe(200);
    expect(answer.headers['cache-control']).toBe('no-cache');
  });
});

describe('choosing an encoding', () => {
  const both = { br: Buffer.from('b'), gzip: Buffer.from('g') };
  it.each([
    ['gzip, deflate, br', both, 'br'],
    ['br;q=0, gzip', both, 'gzip'],
    ['*', both, 'br'],
    ['identity', both, 'identity'],
    [undefined, both, 'identity'],
    ['br', { gzip: both.gzip }, 'identity'],
    ['br, gzip', { gzip: both.gzip }, 'gzip'],
  ] as const)('for "%s" with %o gives %s', (accept, available, expected) => {
    expect(chooseEncoding(accept, available)).toBe(expected);
  });
});
