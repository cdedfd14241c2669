import { describe, expect, it } from 'vitest';
import { bookedDays, bookingRequest, canDelete, isPast, kindsFor, loadWindow, scopesFor, whenLabel } from './time-off-rules';

describe('bookedDays', () => {
  it.each([
    ['2026-03-02', '2026-03-04', 0.5, 1.5],
    ['2026-03-02', '2026-03-04', 1, 3],
    ['2026-03-02', '2026-03-02', 0.5, 0.5],
    ['2026-03-06', '2026-03-02', 1, 1],
    ['2026-02-27', '2026-03-02', 1, 4],
  ])('%s to %s at %s is %s days', (from, to, fraction, days) => {
    expect(bookedDays(from, to, fraction)).toBe(days);
  });
});

describe('bookingRequest', () => {
  const form = { kind: 'vacation' as const, from: '2026-03-02', to: '2026-03-04', halfDay: true, note: '  Dentist  ' };

  it('refuses an end before the start', () => {
    expect(bookingRequest({ ...form, to: '2026-03-01' }, false)).toEqual({ error: 'The end date must be on or after the start date' });
  });

  it('sends a half day with the trimmed note', () => {
    expect(bookingRequest(form, false)).toEqual({ body: { starts_on: '2026-03-02', ends_on: '2026-03-04', kind: 'vacation', day_fraction: 0.5, note: 'Dentist' } });
  });

  it("names the colleague an admin books for, and nobody else's", () => {
    const forBea = { ...form, forActorId: 'act_bea' };
    expect(bookingRequest(forBea, true)).toMatchObject({ body: { actor_id: 'act_bea', day_fraction: 0.5 } });
    expect(bookingRequest(forBea, false)).not.toHaveProperty('body.actor_id');
    expect(bookingRequest({ ...forBea, kind: 'holiday' }, true)).toMatchObject({ body: { actor_id: null } });
  });

  it('books a closure for everyone in whole days and leaves an empty note out', () => {
    expect(bookingRequest({ ...form, kind: 'holiday', note: '   ' }, true)).toEqual({
      body: { starts_on: '2026-03-02', ends_on: '2026-03-04', kind: 'holiday', day_fraction: 1, actor_id: null },
    });
  });
});

describe('who sees and deletes what', () => {
  it('offers members neither "Everyone" nor the company closure', () => {
    expect(scopesFor(false).map((scope) => scope.label)).toEqual(['Mine', 'My team']);
    expect(scopesFor(true).map((scope) => scope.label)).toEqual(['Mine', 'My team', 'Everyone']);
    expect(kindsFor(false).map((kind) => kind.label)).not.toContain('Company closure');
    expect(kindsFor(true).map((kind) => kind.label)).toContain('Company closure');
  });

  it.each([
    [{ workspace_wide: true, actor_id: null }, 'me', false, false],
    [{ workspace_wide: false, actor_id: 'other' }, 'me', false, false],
    [{ workspace_wide: false, actor_id: 'me' }, 'me', false, true],
    [{ workspace_wide: true, actor_id: null }, 'me', true, true],
    [{ workspace_wide: false, actor_id: 'other' }, 'me', true, true],
  ])('%j by %s (admin %s) deletable: %s', (entry, me, isAdmin, allowed) => {
    expect(canDelete(entry, me, isAdmin)).toBe(allowed);
  });
});

it('fades entries that ended before today and names ranges with an arrow', () => {
  expect(isPast({ ends_on: '2026-03-01' }, '2026-03-02')).toBe(true);
  expect(isPast({ ends_on: '2026-03-02' }, '2026-03-02')).toBe(false);
  expect(whenLabel({ starts_on: '2026-03-02', ends_on: '2026-03-02' })).toBe('2026-03-02');
  expect(whenLabel({ starts_on: '2026-03-02', ends_on: '2026-03-04' })).toBe('2026-03-02 → 2026-03-04');
});

it('loads from 1 January this year to 31 December next year', () => {
  const window = loadWindow(new Date(2026, 5, 15, 12));
  expect(window.from <= '2026-01-01' && window.from >= '2025-12-31').toBe(true);
  expect(window.to <= '2027-12-31' && window.to >= '2027-12-30').toBe(true);
});
