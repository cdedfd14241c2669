import { describe, expect, it } from 'vitest';
import { existingMemberWithEmail, splitByActivity, type Member } from './members-api';

const member = (email: string, extra: Partial<Member> = {}): Member => ({
  actor_id: email, display_name: email, email, avatar_url: null, role: 'member', is_active: true, invite_status: null, ...extra,
});

describe('existingMemberWithEmail', () => {
  const members = [member('bea@example.com'), member('gone@example.com', { is_active: false }), member('asked@example.com', { invite_status: 'pending' })];
  it.each([
    ['BEA@example.com ', 'bea@example.com'],
    ['gone@example.com', null],
    ['asked@example.com', null],
    ['', null],
  ])('"%s" → %s', (typed, expected) => {
    expect(existingMemberWithEmail(members, typed)?.email ?? null).toBe(expected);
  });
});

describe('splitByActivity', () => {
  it('lists deactivated members apart', () => {
    const { active, inactive } = splitByActivity([member('a@x.io'), member('b@x.io', { is_active: false })]);
    expect(active.map((each) => each.email)).toEqual(['a@x.io']);
    expect(inactive.map((each) => each.email)).toEqual(['b@x.io']);
  });
});
