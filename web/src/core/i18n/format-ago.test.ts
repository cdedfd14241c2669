import { describe, expect, it } from 'vitest';
import { i18n } from './i18n';
import { formatAgo, type AgoBeyondMonth } from './format-ago';

const NOW = new Date('2026-03-31T12:00:00Z');
const ago = (ms: number) => new Date(NOW.getTime() - ms);
const MIN = 60_000;
const DAY = 24 * 60 * MIN;

describe('formatAgo', () => {
  it.each<[string, number, AgoBeyondMonth, string]>([
    ['under a minute', 59_000, 'days', 'just now'],
    ['minutes', 5 * MIN, 'days', '5m ago'],
    ['hours', 3 * 60 * MIN, 'days', '3h ago'],
    ['days under 30', 29 * DAY, 'months', '29d ago'],
    ['days keep counting', 45 * DAY, 'days', '45d ago'],
    ['30-day months', 65 * DAY, 'months', '2mo ago'],
    ['a local date past 30 days', 40 * DAY, 'date', ago(40 * DAY).toLocaleDateString()],
  ])('%s', (_name, elapsed, beyond, expected) => {
    expect(formatAgo(i18n.t, ago(elapsed), NOW, beyond)).toBe(expected);
  });
});
