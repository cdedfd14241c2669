// How an insight card reads its record.

export interface Insight {
  insight_id: string;
  period_type: string;
  period_start: string;
  period_end: string;
  generated_at: string;
  narrative: string;
  recommendations?: unknown;
  stale?: boolean;
}

export const NARRATIVE_LIMIT = 300;

/** "just now", "{n}m ago", "{n}h ago" or "{n}d ago". */
export function ageOf(iso: string, now: number): string {
  const minutes = Math.floor((now - Date.parse(iso)) / 60_000);
  if (minutes < 1) return 'just now';
  if (minutes < 60) return `${minutes}m ago`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours}h ago`;
  return `${Math.floor(hours / 24)}d ago`;
}

/** The recommendations when they are a list of texts, else none. */
export function recommendationsOf(insight: Insight): string[] {
  return Array.isArray(insight.recommendations) ? insight.recommendations.filter((r): r is string => typeof r === 'string') : [];
}

/** The narrative cut to its first 300 characters + "..." when longer and closed. */
export function shownNarrative(narrative: string, open: boolean): { text: string; cut: boolean } {
  if (narrative.length <= NARRATIVE_LIMIT) return { text: narrative, cut: false };
  return { text: open ? narrative : `${narrative.slice(0, NARRATIVE_LIMIT)}...`, cut: true };
}

/** Short month and day of the start, " – ", short month, day and year of the end. */
export function periodText(insight: Insight): string {
  const start = new Intl.DateTimeFormat(undefined, { month: 'short', day: 'numeric' }).format(Date.parse(insight.period_start));
  const end = new Intl.DateTimeFormat(undefined, { month: 'short', day: 'numeric', year: 'numeric' }).format(Date.parse(insight.period_end));
  return `${start} – ${end}`;
}
