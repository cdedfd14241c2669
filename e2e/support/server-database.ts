// Moves sign-in state in the server's own database, for journeys about time passing. The server then
// judges the token by its normal rules: an access token past its expiry answers 401.
import { createHash } from 'node:crypto';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

interface Statement {
  run(...params: unknown[]): { changes: number };
}
interface Database {
  pragma(text: string): unknown;
  prepare(sql: string): Statement;
  close(): void;
}

// The SQLite driver is the server's own dependency; loading it from there adds nothing to this package.
const serverPackage = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'server', 'package.json');
const openDatabase = createRequire(serverPackage)('better-sqlite3') as new (file: string) => Database;

function withDatabase<T>(work: (db: Database) => T): T {
  const dataDir = process.env.ZOBRIN_E2E_DATA_DIR;
  if (!dataDir) throw new Error('ZOBRIN_E2E_DATA_DIR is not set; run the suite through playwright.config.ts');
  const db = new openDatabase(path.join(dataDir, 'zobrin.sqlite'));
  try {
    db.pragma('busy_timeout = 5000');
    return work(db);
  } finally {
    db.close();
  }
}

// The server stores tokens only as their SHA-256 hex digest.
const tokenHash = (token: string) => createHash('sha256').update(token).digest('hex');

/** Makes this access token expired a minute ago, as if its lifetime had run out. */
export function expireAccessToken(accessToken: string): void {
  const expiredAt = new Date(Date.now() - 60_000).toISOString();
  const changed = withDatabase((db) =>
    db.prepare('UPDATE access_tokens SET expires_at = ? WHERE token_hash = ?').run(expiredAt, tokenHash(accessToken)).changes,
  );
  if (changed !== 1) throw new Error('the server holds no such access token');
}
