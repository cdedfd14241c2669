import { describe, expect, it } from 'vitest';
import { avatarLetter, detailsShared, teamSummary, type TeamActivityEntry, workNames } from './team-activity';

const entry = (name: string, working: boolean, shares = true): TeamActivityEntry => ({
  actor_id: name,
  display_name: name,
  avatar_url: null,
  show_session_in_activity: shares,
  active_session: working ? { session_id: `s-${name}`, intent_text: 'Work' } : null,
  last_session: null,
});

describe('team activity', () => {
  it.each([
    [[entry('Ana', false), entry('Ben', false)], 'No one in a session right now'],
    [[entry('Ana', false), entry('Ben', true)], 'Ben is in a session'],
    [[entry('Ana', true), entry('Ben', true), entry('Cy', true)], '3 teammates in sessions right now'],
  ])('summarises who is in a session', (entries, expected) => {
    expect(teamSummary(entries)).toBe(expected);
  });

  it('lets the first entry decide whether details are shared', () => {
    expect(detailsShared([entry('Ana', true, false), entry('Ben', true, true)])).toBe(false);
    expect(detailsShared([entry('Ana', true, true), entry('Ben', true, false)])).toBe(true);
    expect(detailsShared([])).toBe(false);
  });

  it.each([
    ['zoë', 'Z'],
    ['  émile ', 'É'],
    ['', '?'],
    [null, '?'],
  ])('draws %j as %j without an image', (name, letter) => {
    expect(avatarLetter(name)).toBe(letter);
  });

  it('joins project and goal names only when present', () => {
    expect(workNames({ session_id: null, intent_text: null, project_name: 'Site', goal_title: 'Launch' })).toBe('Site · Launch');
    expect(workNames({ session_id: null, intent_text: null, project_name: null, goal_title: 'Launch' })).toBe('Launch');
    expect(workNames(null)).toBe('');
  });
});
