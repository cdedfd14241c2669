// The workspace settings form: the record as the form holds it, and what "Save workspace" sends.
import { DEFAULT_CHOICE, orNull } from '../../core/settings/setting-choices';
import { timeOrNull } from '../../core/settings/working-time';

export interface WorkspaceSettingsRecord {
  name: string;
  slug: string;
  preferred_locale: string | null;
  default_timezone: string | null;
  default_first_day_of_week: number | null;
  default_working_hours_start: string | null;
  default_working_hours_end: string | null;
  default_working_days: number[] | null;
  show_session_in_activity: boolean;
  default_session_visibility: 'normal' | 'busy';
  min_session_visibility: 'normal' | 'busy' | null;
  logo_url: string | null;
  logo_background: string | null;
  archived_at: string | null;
  scheduled_deletion_at: string | null;
  plan?: string | null;
}

export interface WorkspaceForm {
  name: string;
  slug: string;
  locale: string;
  timezone: string | null;
  firstDayOfWeek: string;
  hoursStart: string;
  hoursEnd: string;
  workingDays: number[];
  showSessionInActivity: boolean;
  sessionVisibility: string;
  minVisibility: string;
}

export function workspaceFormFrom(record: WorkspaceSettingsRecord): WorkspaceForm {
  return {
    name: record.name,
    slug: record.slug,
    locale: record.preferred_locale ?? DEFAULT_CHOICE,
    timezone: record.default_timezone,
    firstDayOfWeek: String(record.default_first_day_of_week ?? 7),
    hoursStart: record.default_working_hours_start ?? '',
    hoursEnd: record.default_working_hours_end ?? '',
    workingDays: [...(record.default_working_days ?? [])].sort((a, b) => a - b),
    showSessionInActivity: record.show_session_in_activity,
    sessionVisibility: record.default_session_visibility ?? 'normal',
    minVisibility: record.min_session_visibility ?? 'normal',
  };
}

/** The slug as it will be stored: trimmed and lower-cased. */
export const cleanSlug = (slug: string) => slug.trim().toLowerCase();

/** Every field; the slug only when it changed, empty hours as null. */
export function workspacePayload(form: WorkspaceForm, storedSlug: string) {
  const slug = cleanSlug(form.slug);
  return {
    name: form.name.trim(),
    ...(slug !== storedSlug ? { slug } : {}),
    preferred_locale: orNull(form.locale),
    default_timezone: form.timezone,
    default_first_day_of_week: Number(form.firstDayOfWeek),
    default_working_hours_start: timeOrNull(form.hoursStart),
    default_working_hours_end: timeOrNull(form.hoursEnd),
    default_working_days: [...new Set(form.workingDays)].sort((a, b) => a - b),
    show_session_in_activity: form.showSessionInActivity,
    default_session_visibility: form.sessionVisibility,
    min_session_visibility: form.minVisibility === 'busy' ? 'busy' : 'normal',
  };
}
