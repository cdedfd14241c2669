import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const brotli = promisify(zlib.brotliCompress);
const gzip = promisify(zlib.gzip);

/** Content types of the built client's files; text types are worth compressing, the rest already are. */
const CONTENT_TYPES: Record<string, { type: string; compress: boolean }> = {
  '.js': { type: 'text/javascript; charset=utf-8', compress: true },
  '.css': { type: 'text/css; charset=utf-8', compress: true },
  '.svg': { type: 'image/svg+xml', compress: true },
  '.json': { type: 'application/json; charset=utf-8', compress: true },
  '.map': { type: 'application/json; charset=utf-8', compress: true },
  '.txt': { type: 'text/plain; charset=utf-8', compress: true },
  '.woff2': { type: 'font/woff2', compress: false },
  '.woff': { type: 'font/woff', compress: false },
  '.png': { type: 'image/png', compress: false },
  '.webp': { type: 'image/webp', compress: false },
};

export type Encoding = 'br' | 'gzip' | 'identity';

interface Variants {
  br?: Buffer;
  gzip?: Buffer;
}

export interface CompressedAsset {
  contentType: string;
  identity: Buffer;
  /** Settles once the compressed copies are made; a copy no smaller than the file itself is left out. */
  variants: Promise<Variants>;
}

async function compressedVariants(data: Buffer): Promise<Variants> {
  // A window no larger than the file: Brotli's encoder holds buffers in proportion to it.
  const window = Math.min(zlib.constants.BROTLI_MAX_WINDOW_BITS, Math.max(zlib.constants.BROTLI_MIN_WINDOW_BITS, Math.ceil(Math.log2(data.length + 1))));
  const br = await brotli(data, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: window,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
    },
  });
  const gz = await gzip(data, { level: zlib.constants.Z_BEST_COMPRESSION });
  return { ...(br.length < data.length ? { br } : {}), ...(gz.length < data.length ? { gzip: gz } : {}) };
}

/**
 * Reads the built client's hashed files once and compresses the text ones with Brotli and gzip off the event
 * loop, one file at a time (the best Brotli quality takes tens of megabytes per file in hand, which the
 * process would keep), source maps last; every file is compressed once, not per request.
 */
export function loadCompressedAssets(assetsDir: string): Map<string, CompressedAsset> {
  const assets = new Map<string, CompressedAsset>();
  if (!fs.existsSync(assetsDir)) return assets;
  const files = fs
    .readdirSync(assetsDir, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile())
    .map((entry) => path.join(entry.parentPath, entry.name))
    .sort((a, b) => Number(a.endsWith('.map')) - Number(b.endsWith('.map')));
  let queue: Promise<unknown> = Promise.resolve();
  for (const file of files) {
    const kind = CONTENT_TYPES[path.extname(file).toLowerCase()] ?? { type: 'application/octet-stream', compress: false };
    const identity = fs.readFileSync(file);
    const variants = kind.compress ? queue.then(() => compressedVariants(identity)) : Promise.resolve({});
    // A failed compression only means the file is sent as it is.
    const settled = variants.catch(() => ({}));
    if (kind.compress) queue = settled;
    assets.set(path.relative(assetsDir, file).split(path.sep).join('/'), { contentType: kind.type, identity, variants: settled });
  }
  return assets;
}

/** The best encoding the client accepts among those at hand: Brotli, then gzip, else the file as it is. */
export function chooseEncoding(acceptEncoding: string | undefined, available: Variants): Encoding {
  const accepted = new Map<string, number>();
  for (const part of (acceptEncoding ?? '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((param) => param.trim()).find((param) => param.startsWith('q='));
    accepted.set(name, q ? Number(q.slice(2)) || 0 : 1);
  }
  const accepts = (name: string) => (accepted.get(name) ?? accepted.get('*') ?? 0) > 0;
  if (available.br && accepts('br')) return 'br';
  if (available.gzip && accepts('gzip')) return 'gzip';
  return 'identity';
}
