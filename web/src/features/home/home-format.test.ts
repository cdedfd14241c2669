import { describe, expect, it } from 'vitest';
import { ago, dayDivider, insightHasMore, insightText, sessionDuration } from './home-format';
import { tabFrom } from './home-tabs';

describe('sessionDuration', () => {
  it.each([[3660, '1h 01m'], [30, '<1m'], [0, '0m'], [600, '10m']])('%i seconds read %s', (seconds, text) => {
    expect(sessionDuration(seconds)).toBe(text);
  });
});

describe('dayDivider', () => {
  const now = new Date(2026, 2, 5, 10, 0).getTime();
  it('labels yesterday, weekdays up to six days back and older days', () => {
    expect(dayDivider(new Date(2026, 2, 5, 8).toISOString(), now)).toBe('');
    expect(dayDivider(new Date(2026, 2, 4, 23).toISOString(), now)).toBe('Yesterday');
    expect(dayDivider(new Date(2026, 2, 2, 9).toISOString(), now)).toBe('MONDAY');
    expect(dayDivider(new Date(2026, 1, 20, 9).toISOString(), now)).toBe('Earlier');
  });
});

describe('ago', () => {
  const now = Date.parse('2026-03-05T10:00:00Z');
  it.each([
    ['2026-03-05T10:05:00Z', 'just now'],
    ['2026-03-05T09:15:00Z', '45m ago'],
    ['2026-03-05T07:00:00Z', '3h ago'],
    ['2026-03-04T09:00:00Z', 'Yesterday'],
    ['2026-03-01T09:00:00Z', '4d ago'],
  ])('%s reads %s', (iso, text) => expect(ago(iso, now)).toBe(text));
});

it('an unknown tab shows the plate', () => {
  expect(tabFrom('bogus')).toBe('plate');
  expect(tabFrom('stream')).toBe('stream');
});

describe('weekly insight preview', () => {
  it('cuts a long narrative at 200 characters and offers more', () => {
    const long = 'x'.repeat(201);
    expect(insightText(long, false)).toBe(`${'x'.repeat(200)}...`);
    expect(insightText(long, true)).toBe(long);
    expect(insightHasMore(long, [])).toBe(true);
  });

  it('shows exactly 200 characters whole and offers more only for recommendations', () => {
    const exact = 'y'.repeat(200);
    expect(insightText(exact, false)).toBe(exact);
    expect(insightHasMore(exact, [])).toBe(false);
    expect(insightHasMore('Short.', ['Block focus time'])).toBe(true);
  });
});
