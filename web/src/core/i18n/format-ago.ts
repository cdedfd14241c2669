import type { TFunction } from 'i18next';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
const MONTH = 30 * DAY;

/**
 * How ages of 30 days and more read: "days" keeps counting days, "months" counts 30-day months ("{n}mo ago"),
 * "date" shows the local date.
 */
export type AgoBeyondMonth = 'days' | 'months' | 'date';

/** A short age with the common texts: "just now", "{n}m ago", "{n}h ago", "{n}d ago", then as `beyond` says. */
export function formatAgo(t: TFunction, then: Date, now: Date = new Date(), beyond: AgoBeyondMonth = 'days'): string {
  const elapsed = now.getTime() - then.getTime();
  if (elapsed < MINUTE) return t('common.time.justNow');
  if (elapsed < HOUR) return t('common.time.minAgo', { count: Math.floor(elapsed / MINUTE) });
  if (elapsed < DAY) return t('common.time.hrAgo', { count: Math.floor(elapsed / HOUR) });
  if (elapsed < MONTH || beyond === 'days') return t('common.time.dayAgo', { count: Math.floor(elapsed / DAY) });
  if (beyond === 'months') return t('common.time.monthAgo', { count: Math.floor(elapsed / MONTH) });
  return then.toLocaleDateString();
}
