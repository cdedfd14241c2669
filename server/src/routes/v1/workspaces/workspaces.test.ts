import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../../../test-support/harness.js';

let t: TestApp;
beforeAll(async () => {
  t = await startTestApp();
});
afterAll(() => t.close());

/** An owner with a second person invited into the owner's workspace as the given role. */
async function teamWith(role: 'admin' | 'member', prefix: string) {
  const owner = await t.signIn(`${prefix}-owner@example.com`);
  const teammate = await t.signIn(`${prefix}-${role}@example.com`);
  const invited = await t.call('POST', '/v1/team/invites', { token: owner.access_token, body: { email: `${prefix}-${role}@example.com`, role } });
  expect(invited.status).toBe(201);
  const token = /accept-invite\?token=(\S+)/.exec(t.app.services.outbox.listFor(`${prefix}-${role}@example.com`, 5).find((m) => m.subject.includes('invited'))!.body)![1]!;
  const accepted = await t.call('POST', '/v1/team/invites/accept', { token: teammate.access_token, body: { token: decodeURIComponent(token) } });
  expect(accepted.status).toBe(200);
  const switched = await t.call('POST', '/v1/auth/switch-workspace', { token: teammate.access_token, body: { workspace_id: owner.workspace_id } });
  expect(switched.status).toBe(200);
  return { owner, teammate: switched.json as Tokens, teammateOwn: teammate };
}

describe('GET and PATCH /me', () => {
  it('changes the fields the client sends and keeps the rest', async () => {
    const tokens = await t.signIn('patch-me@example.com');
    const patched = await t.call('PATCH', '/v1/me', { token: tokens.access_token, body: { timezone: 'Europe/Madrid', locale: 'es', plate_capacity: 30 } });
    expect(patched.status).toBe(200);
    expect(patched.json.data).toMatchObject({ timezone: 'Europe/Madrid', locale: 'es', plate_capacity: 30, display_name: 'Patch Me' });
  });

  it('stores cleared working hours as null and working days once each, ascending', async () => {
    const tokens = await t.signIn('profile-save@example.com');
    const saved = await t.call('PATCH', '/v1/me', {
      token: tokens.access_token,
      body: { working_hours_start: null, working_hours_end: null, working_days: [7, 1, 3, 1], first_day_of_week: 1, show_activity_to_team: false, default_session_visibility: null },
    });
    expect(saved.json.data).toMatchObject({
      working_hours_start: null, working_hours_end: null, working_days: [1, 3, 7], first_day_of_week: 1, show_activity_to_team: false, default_session_visibility: null,
    });
    // The plate still plans a working day from the defaults.
    expect((await t.call('GET', '/v1/plate', { token: tokens.access_token })).status).toBe(200);
  });

  it.each([
    [{ timezone: 'Mars/Olympus' }, /time zone/],
    [{ locale: 'fr' }, /locale/],
    [{ plate_capacity: 0 }, /plate_capacity/],
    [{ plate_capacity: '30' }, /plate_capacity/],
    [{ display_name: '   ' }, /Display name/],
    [{ role: 'owner' }, /unknown field "role"/],
  ])('refuses %j with 400 and changes nothing', async (patch, message) => {
    const tokens = await t.signIn('patch-bad@example.com');
    const before = (await t.call('GET', '/v1/me', { token: tokens.access_token })).json.data;
    const answer = await t.call('PATCH', '/v1/me', { token: tokens.access_token, body: patch });
    expect(answer.status).toBe(400);
    expect(answer.json.error.message).toMatch(message);
    expect((await t.call('GET', '/v1/me', { token: tokens.access_token })).json.data).toEqual(before);
  });
});

describe('GET /workspaces/me', () => {
  it('answers the workspace record with slug, entitlements and onboarding state', async () => {
    const tokens = await t.signIn('maria.garcia@example.com');
    const answer = await t.call('GET', '/v1/workspaces/me', { token: tokens.access_token });
    expect(answer.json.data).toMatchObject({
      workspace_id: tokens.workspace_id,
      slug: 'maria-garcia',
      logo_url: null,
      logo_background: null,
      preferred_locale: null,
      entitlements: { max_members: expect.any(Number), team_reports: true, session_graph: true },
      onboarding_state: { completed_steps: [], dismissed: false },
    });
  });

  it('gives a second workspace with a taken name a free slug', async () => {
    const first = await t.signIn('same.name@example.com');
    const second = await t.signIn('same.name@example.org');
    const slugOf = async (token: string) => (await t.call('GET', '/v1/workspaces/me', { token })).json.data.slug;
    expect(await slugOf(first.access_token)).toBe('same-name');
    expect(await slugOf(second.access_token)).toBe('same-name-2');
  });
});

describe('POST /onboarding/steps/{step}/complete', () => {
  it('records the step once and reports it in the workspace record', async () => {
    const tokens = await t.signIn('onboarding@example.com');
    for (let i = 0; i < 2; i += 1) {
      const done = await t.call('POST', '/v1/onboarding/steps/first_session/complete', { token: tokens.access_token });
      expect(done.status).toBe(200);
    }
    const workspace = await t.call('GET', '/v1/workspaces/me', { token: tokens.access_token });
    expect(workspace.json.data.onboarding_state.completed_steps).toEqual(['first_session']);
    expect((await t.call('POST', '/v1/onboarding/steps/bogus/complete', { token: tokens.access_token })).status).toBe(400);
  });
});

describe('workspace settings and slugs', () => {
  it('moves to a new slug while the old one still resolves to it', async () => {
    const tokens = await t.signIn('slugger@example.com');
    const changed = await t.call('PATCH', '/v1/workspaces/me/settings', { token: tokens.access_token, body: { slug: 'acme-labs', name: 'Acme Labs' } });
    expect(changed.status).toBe(200);
    expect(changed.json.data).toMatchObject({ slug: 'acme-labs', name: 'Acme Labs' });
    const resolvedOld = await t.call('GET', '/v1/workspaces/resolve/slugger', { token: tokens.access_token });
    expect(resolvedOld.json.data).toMatchObject({ workspace_id: tokens.workspace_id, current_slug: 'acme-labs' });
  });

  it.each([
    ['ab', 'URL must be 3–63 characters'],
    ['Acme', 'Only lowercase letters, numbers, and hyphens'],
    ['-acme', 'Cannot start or end with a hyphen'],
    ['ac--me', 'No consecutive hyphens'],
    ['12345', 'Must contain at least one letter'],
    ['settings', 'This URL is reserved'],
  ])('refuses the slug %s with WORKSPACE_SLUG_INVALID', async (slug, message) => {
    const tokens = await t.signIn('slug-rules@example.com');
    const answer = await t.call('PATCH', '/v1/workspaces/me/settings', { token: tokens.access_token, body: { slug } });
    expect(answer.status).toBe(400);
    expect(answer.json.error).toEqual({ code: 'WORKSPACE_SLUG_INVALID', message });
  });

  it('refuses a slug another workspace holds now or held before', async () => {
    const first = await t.signIn('holder@example.com');
    await t.call('PATCH', '/v1/workspaces/me/settings', { token: first.access_token, body: { slug: 'holder-new' } });
    const second = await t.signIn('taker@example.com');
    for (const slug of ['holder-new', 'holder']) {
      const answer = await t.call('PATCH', '/v1/workspaces/me/settings', { token: second.access_token, body: { slug } });
      expect(answer.status).toBe(409);
      expect(answer.json.error).toEqual({ code: 'WORKSPACE_SLUG_TAKEN', message: 'This URL is already taken' });
    }
  });

  it('keeps the profile a small map: short keys, a bounded number of answers', async () => {
    const tokens = await t.signIn('profile-keys@example.com');
    const patch = (profile: Record<string, string | null>) => t.call('PATCH', '/v1/workspaces/me/settings', { token: tokens.access_token, body: { profile } });
    expect((await patch({ ['k'.repeat(65)]: 'x' })).status).toBe(400);
    expect((await patch({ industry: 'legal' })).status).toBe(200);
    for (let batch = 0; batch < 2; batch += 1) {
      const answers = Object.fromEntries(Array.from({ length: 20 }, (_, n) => [`answer_${batch}_${n}`, 'yes']));
      expect((await patch(answers)).status).toBe(200);
    }
    const tooMany = await patch(Object.fromEntries(Array.from({ length: 20 }, (_, n) => [`extra_${n}`, 'yes'])));
    expect(tooMany.status).toBe(400);
    const cleared = await patch({ answer_0_0: null });
    expect(cleared.json.data.profile).not.toHaveProperty('answer_0_0');
    expect(cleared.json.data.profile.industry).toBe('legal');
  });

  it('lets only owners and admins change settings', async () => {
    const { teammate } = await teamWith('member', 'settings-role');
    const answer = await t.call('PATCH', '/v1/workspaces/me/settings', { token: teammate.access_token, body: { name: 'Mine now' } });
    expect(answer.status).toBe(403);
  });

  it('does not resolve a workspace the caller does not belong to', async () => {
    await t.signIn('private.team@example.com');
    const outsider = await t.signIn('outsider@example.com');
    const answer = await t.call('GET', '/v1/workspaces/resolve/private-team', { token: outsider.access_token });
    expect(answer.status).toBe(404);
    expect(answer.json.error.code).toBe('WORKSPACE_NOT_FOUND');
  });
});

describe('several workspaces', () => {
  it('lists them and switches between them with fresh tokens', async () => {
    const { owner, teammateOwn } = await teamWith('admin', 'multi');
    const list = await t.call('GET', '/v1/me/workspaces', { token: teammateOwn.access_token });
    expect(list.json.data.map((w: { role: string }) => w.role).sort()).toEqual(['admin', 'owner']);
    const switched = await t.call('POST', '/v1/auth/switch-workspace', { token: teammateOwn.access_token, body: { workspace_id: owner.workspace_id } });
    const me = await t.call('GET', '/v1/me', { token: switched.json.access_token });
    expect(me.json.data).toMatchObject({ workspace_id: owner.workspace_id, role: 'admin' });
  });

  it('refuses to switch into a workspace the caller is not in', async () => {
    const stranger = await t.signIn('stranger@example.com');
    const other = await t.signIn('other-team@example.com');
    const answer = await t.call('POST', '/v1/auth/switch-workspace', { token: stranger.access_token, body: { workspace_id: other.workspace_id } });
    expect(answer.status).toBe(404);
    expect(answer.json.error.code).toBe('WORKSPACE_NOT_FOUND');
  });

  it('answers a selection token when set to ask, and signs into the chosen workspace', async () => {
    const asking = await startTestApp({ ZOBRIN_SERVER_WORKSPACE_CHOICE: 'ask' });
    try {
      const owner = await asking.signIn('ask-owner@example.com');
      const memberFirst = await asking.signIn('ask-member@example.com');
      await asking.call('POST', '/v1/team/invites', { token: owner.access_token, body: { email: 'ask-member@example.com', role: 'member' } });
      const link = asking.app.services.outbox.listFor('ask-member@example.com', 5).find((m) => m.subject.includes('invited'))!;
      const inviteToken = decodeURIComponent(/token=(\S+)/.exec(link.body)![1]!);
      await asking.call('POST', '/v1/team/invites/accept', { token: memberFirst.access_token, body: { token: inviteToken } });

      await asking.call('POST', '/v1/auth/magic-link/request', { body: { email: 'ask-member@example.com' } });
      const answer = await asking.call('POST', '/v1/auth/verify-code', { body: { email: 'ask-member@example.com', code: asking.latestCode('ask-member@example.com') } });
      expect(answer.json.access_token).toBeUndefined();
      expect(answer.json.workspaces).toHaveLength(2);
      const chosen = await asking.call('POST', '/v1/auth/select-workspace', {
        body: { workspace_selection_token: answer.json.workspace_selection_token, workspace_id: owner.workspace_id, device_type: 'web' },
      });
      expect(chosen.json.workspace_id).toBe(owner.workspace_id);
      const reused = await asking.call('POST', '/v1/auth/select-workspace', {
        body: { workspace_selection_token: answer.json.workspace_selection_token, workspace_id: owner.workspace_id },
      });
      expect(reused.status).toBe(400);
    } finally {
      await asking.close();
    }
  });
});

describe('POST /workspaces/start-own', () => {
  it('creates another workspace owned by the caller and answers its tokens', async () => {
    const tokens = await t.signIn('second-own@example.com');
    const answer = await t.call('POST', '/v1/workspaces/start-own', { token: tokens.access_token, body: {} });
    expect(answer.status).toBe(200);
    expect(answer.json.workspace_id).not.toBe(tokens.workspace_id);
    const me = await t.call('GET', '/v1/me', { token: answer.json.access_token });
    expect(me.json.data).toMatchObject({ workspace_id: answer.json.workspace_id, role: 'owner' });
  });
});
