import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { openDatabase, secureDataDir } from './database.js';

const dirs: string[] = [];
const tempDir = () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-db-'));
  dirs.push(dir);
  return dir;
};
const modeOf = (file: string) => fs.statSync(file).mode & 0o777;

afterEach(() => {
  for (const dir of dirs.splice(0)) fs.rmSync(dir, { recursive: true, force: true });
});

describe('the data directory and database files', () => {
  it('closes an existing data directory to everyone but its owner', () => {
    const dir = path.join(tempDir(), 'data');
    fs.mkdirSync(dir, { mode: 0o755 });
    fs.chmodSync(dir, 0o755);
    secureDataDir(dir);
    expect(modeOf(dir)).toBe(0o700);
  });

  it('makes the database, its write-ahead log and its index readable by the owner only', () => {
    const file = path.join(tempDir(), 'zobrin.sqlite');
    const db = openDatabase(file);
    db.prepare('INSERT INTO users (user_id, email, display_name, created_at, updated_at) VALUES (?, ?, ?, ?, ?)').run('u', 'a@b.c', 'A', 'x', 'x');
    for (const suffix of ['', '-wal', '-shm']) expect(modeOf(file + suffix), suffix || 'database').toBe(0o600);
    db.close();
  });
});
