import type { TFunction } from 'i18next';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** A short age with the common texts: "just now", "{n}m ago", "{n}h ago", "{n}d ago". */
export function formatAgo(t: TFunction, then: Date, now: Date = new Date()): string {
  const elapsed = now.getTime() - then.getTime();
  if (elapsed < MINUTE) return t('common.time.justNow');
  if (elapsed < HOUR) return t('common.time.minAgo', { count: Math.floor(elapsed / MINUTE) });
  if (elapsed < DAY) return t('common.time.hrAgo', { count: Math.floor(elapsed / HOUR) });
  return t('common.time.dayAgo', { count: Math.floor(elapsed / DAY) });
}
