import fs from 'node:fs';
import path from 'node:path';
import fastifyStatic from '@fastify/static';
import type { FastifyInstance, FastifyReply, FastifyRequest } from 'fastify';
import { chooseEncoding, loadCompressedAssets } from './compressed-assets.js';
import { sendError } from './error-handler.js';

/** Paths that belong to the server, never to the client's routes. */
const SERVER_PREFIXES = ['/v1/', '/v1', '/dev/', '/health'];

/** Hashed files never change under their name; everything else is checked with the server on every load. */
const IMMUTABLE = 'public, max-age=31536000, immutable';
const NO_CACHE = 'no-cache';

const isServerPath = (url: string) => {
  const pathname = url.split('?')[0]!;
  return SERVER_PREFIXES.some((prefix) => pathname === prefix || pathname.startsWith(prefix.endsWith('/') ? prefix : `${prefix}/`));
};

// A host as a browser sends it: a name or IPv4 address, or a bracketed IPv6 address, with an optional port.
const HOST_PATTERN = /^(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?(?:\.[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)*|\[[0-9a-f:.]+\])(?::\d{1,5})?$/i;

/** The origin the page was loaded from, which is where this server answers it; null for a malformed Host. */
export function requestOrigin(request: FastifyRequest): string | null {
  const host = request.host;
  return host && HOST_PATTERN.test(host) ? `${request.protocol}://${host.toLowerCase()}` : null;
}

/** JSON that is safe inside an inline script: nothing in it can close the element or end a line. */
function inlineJson(value: unknown): string {
  return JSON.stringify(value)
    .replace(/</g, '\\u003c')
    .replace(/>/g, '\\u003e')
    .replace(/&/g, '\\u0026')
    .replace(/\u2028/g, '\\u2028')
    .replace(/\u2029/g, '\\u2029');
}

/**
 * The index page with the run-time settings the client reads before its entry module runs: the server origin
 * is the page's own, so one build works on any port or address the server is reached at.
 */
export function indexPageFor(template: string, serverOrigin: string | null): string {
  if (!serverOrigin) return template;
  // Settings injected before the page loads (the desktop shell's) are kept: they win over the served ones.
  const script = `<script>window.__ZOBRIN_CONFIG__ = Object.assign(${inlineJson({ serverOrigin })}, window.__ZOBRIN_CONFIG__);</script>`;
  const head = /<head[^>]*>/i.exec(template);
  if (head) return template.slice(0, head.index + head[0].length) + script + template.slice(head.index + head[0].length);
  const doctype = /^\s*<!doctype[^>]*>/i.exec(template);
  const at = doctype ? doctype[0].length : 0;
  return template.slice(0, at) + script + template.slice(at);
}

/**
 * Serves the built web client: the index page (with its run-time settings) for every client route, so a
 * reload on /w/acme/tasks works; the hashed assets compressed once with Brotli or gzip and cached for good;
 * the other files as they are. Unknown server paths and unknown assets get the JSON 404.
 */
export async function registerWebClient(app: FastifyInstance, webDistDir: string): Promise<void> {
  const indexFile = path.join(webDistDir, 'index.html');
  const built = fs.existsSync(indexFile);
  const indexTemplate = built ? fs.readFileSync(indexFile, 'utf8') : '';
  const sendIndex = (request: FastifyRequest, reply: FastifyReply) =>
    reply.header('cache-control', NO_CACHE).type('text/html; charset=utf-8').send(indexPageFor(indexTemplate, requestOrigin(request)));

  if (built) {
    const assets = loadCompressedAssets(path.join(webDistDir, 'assets'));
    await app.register(fastifyStatic, {
      root: webDistDir,
      index: false,
      // The index page is always built per request (above); the assets are served from memory (below).
      allowedPath: (pathName) => pathName !== '/index.html' && !pathName.startsWith('/assets/'),
      setHeaders(reply) {
        reply.header('cache-control', NO_CACHE);
      },
    });
    app.get('/', sendIndex);
    app.get('/index.html', sendIndex);
    app.get<{ Params: { '*': string } }>('/assets/*', async (request, reply) => {
      const asset = assets.get(request.params['*']);
      if (!asset) return sendError(reply, 404, 'NOT_FOUND', `No file ${request.url.split('?')[0]}`);
      const variants = await asset.variants;
      const encoding = chooseEncoding(request.headers['accept-encoding'], variants);
      const body = encoding === 'identity' ? asset.identity : variants[encoding]!;
      reply.header('cache-control', IMMUTABLE).header('vary', 'Accept-Encoding').type(asset.contentType);
      if (encoding !== 'identity') reply.header('content-encoding', encoding);
      return reply.header('content-length', body.length).send(body);
    });
  }
  app.setNotFoundHandler((request, reply) => {
    const wantsPage = (request.method === 'GET' || request.method === 'HEAD') && !isServerPath(request.url);
    if (wantsPage && built) return sendIndex(request, reply);
    if (wantsPage) {
      return sendError(reply, 404, 'NOT_FOUND', `The web client is not built (no ${indexFile}); run "npm run build -w web"`);
    }
    return sendError(reply, 404, 'NOT_FOUND', `No route for ${request.method} ${request.url.split('?')[0]}`);
  });
}
