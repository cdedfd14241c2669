/** Which calendar the home page's nudge offers, and whether a dismissal still holds. */

export interface NudgeTarget {
  provider: 'google' | 'microsoft';
  connector: 'google_calendar' | 'outlook_calendar';
  label: 'Google Calendar' | 'Outlook Calendar';
}

const TARGETS: readonly NudgeTarget[] = [
  { provider: 'google', connector: 'google_calendar', label: 'Google Calendar' },
  { provider: 'microsoft', connector: 'outlook_calendar', label: 'Outlook Calendar' },
];

export const NUDGE_HINT = 'calendar_nudge';
export const NUDGE_QUIET_MS = 7 * 86_400_000;

/** The calendar of the user's first identity provider in the order Google, Microsoft; none without one. */
export function nudgeTarget(oauthProviders: unknown): NudgeTarget | null {
  const providers = Array.isArray(oauthProviders) ? oauthProviders : [];
  return TARGETS.find((target) => providers.includes(target.provider)) ?? null;
}

/** The nudge stays hidden for 7 days after the user dismissed it. */
export function recentlyDismissed(dismissedHints: unknown, now: number): boolean {
  const at = (dismissedHints as Record<string, unknown> | null | undefined)?.[NUDGE_HINT];
  const time = typeof at === 'string' ? Date.parse(at) : Number.NaN;
  return Number.isFinite(time) && now - time < NUDGE_QUIET_MS;
}
