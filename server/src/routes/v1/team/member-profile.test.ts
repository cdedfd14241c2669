import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { insertSession } from '../../../test-support/session-rows.js';
import { joinWorkspace } from '../../../test-support/team.js';

let t: TestApp;
let owner: Tokens;
let teammate: Tokens;
const iso = (offsetMin: number) => new Date(t.clock.now() + offsetMin * 60_000).toISOString();

beforeAll(async () => {
  t = await startTestApp();
  owner = await t.signIn('profile-owner@example.com');
  teammate = await joinWorkspace(t, owner, 'profile-mate@example.com', 'member');
  const seed = (intent: string, visibility: string, startMin: number, lengthMin: number) =>
    insertSession(t.app.services.db, {
      actor_id: teammate.actor_id, workspace_id: owner.workspace_id, intent_text: intent, visibility,
      started_at: iso(startMin), closed_at: iso(startMin + lengthMin),
    });
  seed('Write the launch notes', 'normal', -90, 45);
  seed('Salary review', 'busy', -40, 20);
  seed('Last month planning', 'normal', -60 * 24 * 31, 30);
  await t.call('POST', '/v1/plate', { token: teammate.access_token, body: { entity_type: 'note', title: 'Private errand', visibility: 'busy' } });
  await t.call('POST', '/v1/plate', { token: teammate.access_token, body: { entity_type: 'note', title: 'Review the draft' } });
});
afterAll(() => t.close());

const profileOf = (viewer: Tokens, actorId: string) => t.call('GET', `/v1/team/members/${actorId}/profile`, { token: viewer.access_token });

describe('GET /team/members/:id/profile', () => {
  it("shows a teammate's day and last 30 days with private sessions and items reduced to their time", async () => {
    const answer = await profileOf(owner, teammate.actor_id);
    expect(answer.status).toBe(200);
    const profile = answer.json.data;
    expect(profile).toMatchObject({ actor_id: teammate.actor_id, display_name: 'Profile Mate', role: 'member', is_active: true });
    expect(profile.recent_sessions).toHaveLength(2);
    const [busy, open] = profile.recent_sessions;
    expect(busy).toMatchObject({ masked: true, session_id: null, intent_text: null, project_name: null, duration_min: 20 });
    expect(open).toMatchObject({ masked: false, intent_text: 'Write the launch notes', duration_min: 45 });
    expect(open.session_id).toEqual(expect.any(String));
    expect(JSON.stringify(profile)).not.toContain('Salary review');
    expect(JSON.stringify(profile)).not.toContain('Private errand');
    const titles = profile.today.items.map((item: { title: string }) => item.title);
    expect(titles).toEqual(expect.arrayContaining(['Busy', 'Review the draft']));
    expect(profile.today.tracked.some((entry: { masked: boolean; intent_text: string }) => entry.masked && entry.intent_text === 'Busy')).toBe(true);
  });

  it('shows a member their own private sessions in full', async () => {
    const own = (await profileOf(teammate, teammate.actor_id)).json.data;
    expect(own.recent_sessions.map((s: { intent_text: string }) => s.intent_text)).toEqual(['Salary review', 'Write the launch notes']);
  });

  it('hides intents but keeps the time when the workspace shares no session details', async () => {
    await t.call('PATCH', '/v1/workspaces/me/settings', { token: owner.access_token, body: { show_session_in_activity: false } });
    try {
      const [, open] = (await profileOf(owner, teammate.actor_id)).json.data.recent_sessions;
      expect(open).toMatchObject({ masked: false, intent_text: null, session_id: null, duration_min: 45 });
    } finally {
      await t.call('PATCH', '/v1/workspaces/me/settings', { token: owner.access_token, body: { show_session_in_activity: true } });
    }
  });

  it.each([
    ['a member of another workspace', async () => (await t.signIn('profile-stranger@example.com')).actor_id],
    ['an unknown id', async () => 'act_nobody'],
  ])('answers 404 for %s', async (_case, idOf) => {
    const answer = await profileOf(owner, await idOf());
    expect(answer.status).toBe(404);
    expect(answer.json.error).toEqual({ code: 'NOT_FOUND', message: 'Member not found' });
  });

  it('needs a signed-in member', async () => {
    expect((await t.call('GET', `/v1/team/members/${teammate.actor_id}/profile`)).status).toBe(401);
  });
});
