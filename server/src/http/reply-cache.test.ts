import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import Database from 'better-sqlite3';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ReplyCache } from './reply-cache.js';

let dir: string;
let db: Database.Database;
let cache: ReplyCache;

beforeEach(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'reply-cache-'));
  db = new Database(path.join(dir, 'db.sqlite'));
  db.pragma('journal_mode = WAL');
  db.exec('CREATE TABLE notes (text TEXT)');
  cache = new ReplyCache(db, 100);
});
afterEach(() => {
  db.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

/** Keeps `text` under `key` as a read started now would. */
function keep(key: string, text: string, version = 'v1'): void {
  cache.set(key, version, Buffer.from(text), cache.begin(key, version).since);
}

describe('a kept reply', () => {
  it('answers the same key and version while nothing is written', () => {
    keep('a', '{"a":1}');
    keep('b', '{"b":1}');
    expect(cache.get('a', 'v1')?.toString()).toBe('{"a":1}');
    expect(cache.get('a', 'v1')?.toString()).toBe('{"a":1}');
    expect(cache.get('b', 'v1')?.toString()).toBe('{"b":1}');
    expect(cache.get('c', 'v1')).toBeUndefined();
  });

  // Another process's commit shows from the next turn of the event loop on.
  const nextTurn = () => new Promise((resolve) => setImmediate(resolve));
  const writes: { name: string; write: () => Promise<unknown> | unknown }[] = [
    { name: 'a write on the same connection', write: () => db.prepare('INSERT INTO notes VALUES (?)').run('x') },
    {
      name: 'a commit by another connection',
      write: async () => {
        const other = new Database(path.join(dir, 'db.sqlite'));
        try {
          other.prepare('INSERT INTO notes VALUES (?)').run('x');
        } finally {
          other.close();
        }
        await nextTurn();
      },
    },
  ];

  it.each(writes)('is forgotten after $name', async ({ write }) => {
    keep('a', '{"a":1}');
    await nextTurn();
    expect(cache.get('a', 'v1')?.toString()).toBe('{"a":1}');
    await write();
    expect(cache.get('a', 'v1')).toBeUndefined();
  });

  it.each(writes)('is not kept when $name came while it was read', async ({ write }) => {
    const { since } = cache.begin('a', 'v1');
    await write();
    cache.set('a', 'v1', Buffer.from('{"a":1}'), since);
    expect(cache.get('a', 'v1')).toBeUndefined();
  });

  it('answers only its own version, and a newer one replaces it', () => {
    keep('a', '{"minute":1}', 'v1');
    expect(cache.get('a', 'v2')).toBeUndefined();
    keep('a', '{"minute":2}', 'v2');
    expect(cache.get('a', 'v2')?.toString()).toBe('{"minute":2}');
    expect(cache.get('a', 'v1')).toBeUndefined();
  });

  it('answers those who ask while it is read, once it is kept', async () => {
    const read = cache.begin('a', 'v1');
    const waiting = cache.underwayRead('a', 'v1');
    expect(cache.underwayRead('a', 'v2')).toBeUndefined();
    cache.set('a', 'v1', Buffer.from('{"a":1}'), read.since);
    read.end();
    expect((await waiting)?.toString()).toBe('{"a":1}');
    expect(cache.underwayRead('a', 'v1')).toBeUndefined();
  });

  it.each(writes)('sends those who waited to read for themselves after $name during the read', async ({ write }) => {
    const read = cache.begin('a', 'v1');
    const waiting = cache.underwayRead('a', 'v1');
    await write();
    expect(cache.underwayRead('a', 'v1')).toBeUndefined();
    cache.set('a', 'v1', Buffer.from('{"a":1}'), read.since);
    read.end();
    expect(await waiting).toBeUndefined();
  });

  it('is a copy, so the read may reuse its own memory once sent', () => {
    const body = Buffer.from('{"a":1}');
    cache.set('a', 'v1', body, cache.begin('a', 'v1').since);
    body.write('{"b":2}');
    expect(cache.get('a', 'v1')?.toString()).toBe('{"a":1}');
  });

  it('lets the oldest go once the bytes pass the budget, and never keeps a body over it', () => {
    keep('a', 'a'.repeat(40));
    keep('b', 'b'.repeat(40));
    keep('c', 'c'.repeat(40));
    expect(cache.get('a', 'v1')).toBeUndefined();
    expect(cache.get('b', 'v1')?.length).toBe(40);
    expect(cache.get('c', 'v1')?.length).toBe(40);
    keep('d', 'd'.repeat(101));
    expect(cache.get('d', 'v1')).toBeUndefined();
    // Replacing a key frees its old bytes first.
    keep('c', 'C'.repeat(60));
    expect(cache.get('b', 'v1')?.length).toBe(40);
    expect(cache.get('c', 'v1')?.toString()).toBe('C'.repeat(60));
  });
});
