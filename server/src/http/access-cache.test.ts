import Database from 'better-sqlite3';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callerOf, startTestApp, type TestApp, type Tokens } from '../test-support/harness.js';
import { joinWorkspace } from '../test-support/members.js';

// A token's grant and membership are kept between requests; every case first makes sure the member's token is
// kept (two reads), then changes what it grants and expects the very next request to see the change.

let t: TestApp;
let owner: Tokens;
let joined = 0;

beforeAll(async () => {
  t = await startTestApp();
  owner = await t.signIn('cache-owner@example.com');
});
afterAll(() => t.close());

async function keptMember(): Promise<Tokens> {
  joined += 1;
  const member = await joinWorkspace(t, owner, `cache-member-${joined}@example.com`);
  for (let read = 0; read < 2; read += 1) expect((await callerOf(t, member).get('/me')).status).toBe(200);
  return member;
}

describe('the kept access of a token', () => {
  const cases: { name: string; change: (member: Tokens) => Promise<unknown> | void; status: number; role?: string }[] = [
    {
      name: 'signing out ends it',
      change: (member) => t.call('POST', '/v1/auth/revoke', { body: { refresh_token: member.refresh_token } }),
      status: 401,
    },
    {
      name: 'a role change shows on the next request',
      change: (member) => callerOf(t, owner).patch(`/team/members/${member.actor_id}`, { role: 'admin' }),
      status: 200,
      role: 'admin',
    },
    {
      name: 'removal from the workspace ends it',
      change: (member) => callerOf(t, owner).del(`/team/members/${member.actor_id}`),
      status: 401,
    },
    {
      name: 'a revocation written by another process ends it',
      change: (member) => {
        const other = new Database(t.app.services.config.databaseFile);
        try {
          other.prepare('UPDATE token_families SET revoked_at = ? WHERE actor_id = ?').run(new Date(t.clock.now()).toISOString(), member.actor_id);
        } finally {
          other.close();
        }
      },
      status: 401,
    },
  ];

  it.each(cases)('$name', async ({ change, status, role }) => {
    const member = await keptMember();
    const changed = await change(member);
    if (changed && typeof changed === 'object' && 'status' in changed) expect(changed.status).toBeLessThan(300);
    const answer = await callerOf(t, member).get('/me');
    expect(answer.status).toBe(status);
    if (role) expect(answer.json.data.role).toBe(role);
  });

  it('holds a workspace archived meanwhile as archived', async () => {
    const member = await keptMember();
    expect((await callerOf(t, member).post('/plate', { entity_type: 'note', title: 'Before' })).status).toBe(201);
    expect((await callerOf(t, owner).post('/workspaces/me/archive')).status).toBe(200);
    expect((await callerOf(t, member).post('/plate', { entity_type: 'note', title: 'After' })).status).toBe(409);
  });

  // Last: it moves the clock past every token's expiry.
  it('is not used once the token has expired', async () => {
    const member = await keptMember();
    t.clock.advance(t.app.services.config.accessTokenTtlSeconds * 1000);
    expect((await callerOf(t, member).get('/me')).status).toBe(401);
  });
});
