// The profile form: the user record as the form holds it, and what "Save profile" sends.
import { DEFAULT_CHOICE, orNull } from '../../core/settings/setting-choices';
import { timeOrNull } from '../../core/settings/working-time';

export const DEFAULT_PLATE_CAPACITY = 25;
export const DEFAULT_FIRST_DAY = 7;

export interface ProfileRecord {
  display_name: string;
  email: string;
  role: string;
  locale: string | null;
  timezone: string | null;
  first_day_of_week?: number | null;
  show_activity_to_team?: boolean;
  default_session_visibility?: 'normal' | 'busy' | null;
  working_hours_start: string | null;
  working_hours_end: string | null;
  working_days?: number[] | null;
  plate_capacity?: number | null;
  avatar_url: string | null;
  avatar_background?: string | null;
}

export interface ProfileForm {
  displayName: string;
  locale: string;
  timezone: string | null;
  firstDayOfWeek: string;
  showActivityToTeam: boolean;
  sessionVisibility: string;
  hoursStart: string;
  hoursEnd: string;
  workingDays: number[];
  plateCapacity: number;
}

export function formFromRecord(record: ProfileRecord): ProfileForm {
  return {
    displayName: record.display_name,
    locale: record.locale ?? DEFAULT_CHOICE,
    timezone: record.timezone,
    firstDayOfWeek: String(record.first_day_of_week ?? DEFAULT_FIRST_DAY),
    showActivityToTeam: record.show_activity_to_team ?? true,
    sessionVisibility: record.default_session_visibility ?? DEFAULT_CHOICE,
    hoursStart: record.working_hours_start ?? '',
    hoursEnd: record.working_hours_end ?? '',
    workingDays: [...(record.working_days ?? [])].sort((a, b) => a - b),
    plateCapacity: record.plate_capacity ?? DEFAULT_PLATE_CAPACITY,
  };
}

/** Every field at once: unset language and privacy as null, empty times as null, days ascending. */
export function profilePayload(form: ProfileForm) {
  return {
    display_name: form.displayName.trim(),
    locale: orNull(form.locale),
    ...(form.timezone ? { timezone: form.timezone } : {}),
    first_day_of_week: Number(form.firstDayOfWeek),
    show_activity_to_team: form.showActivityToTeam,
    default_session_visibility: orNull(form.sessionVisibility),
    working_hours_start: timeOrNull(form.hoursStart),
    working_hours_end: timeOrNull(form.hoursEnd),
    working_days: [...new Set(form.workingDays)].sort((a, b) => a - b),
    plate_capacity: form.plateCapacity,
  };
}

export type Celebration = 'always' | 'today' | 'never';

/** Which celebration choice the stored preferences amount to at `now`. */
export function celebrationChoice(prefs: Record<string, unknown>, now: number): Celebration {
  if (prefs.celebrate_done === 'never') return 'never';
  const muted = prefs.celebrate_done_muted_until;
  return typeof muted === 'string' && Date.parse(muted) > now ? 'today' : 'always';
}

/** The preference change for a choice; "Hidden for today" lasts until 23:59:59.999 local time. */
export function celebrationChange(choice: Celebration, now: Date) {
  if (choice === 'never') return { celebrate_done: 'never', celebrate_done_muted_until: null };
  if (choice === 'always') return { celebrate_done: 'always', celebrate_done_muted_until: null };
  const end = new Date(now);
  end.setHours(23, 59, 59, 999);
  return { celebrate_done: 'always', celebrate_done_muted_until: end.toISOString() };
}
