import { beforeEach, describe, expect, it } from 'vitest';
import { DRAFT_KEY, INVITEES_TTL_MS, goalPlaceholder, parseInviteEmails, readDraft, showsVisibilityChoice, stepsFor, writeDraft } from './onboarding-steps';

describe('stepsFor', () => {
  it.each([
    ['github', ['intent', 'entity', 'github']],
    ['google', ['intent', 'entity', 'google_calendar']],
    ['email', ['intent', 'entity', 'connect_any']],
    [null, ['intent', 'entity', 'connect_any']],
  ])('a user signed in with %s gets %j', (provider, steps) => expect(stepsFor(provider)).toEqual(steps));
});

describe('parseInviteEmails', () => {
  it('drops empty entries between commas and line breaks', () => {
    expect(parseInviteEmails('a@x.io, ,b@x.io\n\n c@x.io ')).toEqual(['a@x.io', 'b@x.io', 'c@x.io']);
    expect(parseInviteEmails('  ')).toEqual([]);
  });
});

describe('the visibility choice and placeholders', () => {
  it('shows the choice to teams and to legal or client-services work only', () => {
    expect(showsVisibilityChoice('personal', 'legal')).toBe(true);
    expect(showsVisibilityChoice('personal', 'software')).toBe(false);
    expect(showsVisibilityChoice('team', undefined)).toBe(true);
  });

  it('falls back to the default goal placeholder', () => {
    expect(goalPlaceholder('sales')).toBe('e.g., Close $40k this quarter');
    expect(goalPlaceholder('software')).toBe('e.g., Ship the new landing page');
    expect(goalPlaceholder(undefined)).toBe('e.g., Ship the new landing page');
  });
});

describe('the draft', () => {
  beforeEach(() => localStorage.clear());

  it('survives a reload with the typed project name and addresses', () => {
    writeDraft(localStorage, { stepId: 'entity', intent: 'team', projectName: 'Atlas', inviteEmails: 'a@x.io' }, 1000);
    expect(readDraft(localStorage, 2000)).toMatchObject({ stepId: 'entity', projectName: 'Atlas', inviteEmails: 'a@x.io' });
  });

  it('forgets invitee addresses after a day but keeps the rest', () => {
    writeDraft(localStorage, { stepId: 'entity', projectName: 'Atlas', inviteEmails: 'a@x.io' }, 1000);
    const later = readDraft(localStorage, 1000 + INVITEES_TTL_MS + 1);
    expect(later.inviteEmails).toBeUndefined();
    expect(later.projectName).toBe('Atlas');
  });

  it('reads an unreadable draft as empty', () => {
    localStorage.setItem(DRAFT_KEY, '{not json');
    expect(readDraft(localStorage, 0)).toEqual({});
  });
});
