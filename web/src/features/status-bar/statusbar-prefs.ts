// The status bar's item switches (and the celebration setting kept with them): stored locally, announced to
// other views, saved to the account 400 ms after the last change, replaced by the account's on sign-in.
import { apiClient } from '../../core/api/api-client';

export const PREFS_KEY = 'zobrin:statusbar-prefs';
export const PREFS_CHANGED_EVENT = 'zobrin:statusbar-prefs-changed';
export const PREFS_VERSION = 3;
export const SAVE_DELAY_MS = 400;

export const ITEM_GROUPS = ['session', 'plate', 'team_sessions', 'clock'] as const;
export type ItemGroup = (typeof ITEM_GROUPS)[number];

/** The four switches, plus whatever else is kept with them (the celebration setting). */
export type StatusbarPrefs = Record<ItemGroup, boolean> & Record<string, boolean | string | null>;

/** Switches default to on; unknown or non-boolean switch values fall back to on; other members are kept. */
export function normalisePrefs(raw: unknown): StatusbarPrefs {
  const source = raw && typeof raw === 'object' ? (raw as Record<string, unknown>) : {};
  const kept: Record<string, boolean | string | null> = {};
  for (const [name, value] of Object.entries(source)) {
    if (typeof value === 'boolean' || typeof value === 'string' || value === null) kept[name] = value;
  }
  for (const group of ITEM_GROUPS) kept[group] = typeof source[group] === 'boolean' ? (source[group] as boolean) : true;
  return kept as StatusbarPrefs;
}

export function readPrefs(): StatusbarPrefs {
  try {
    const stored = JSON.parse(localStorage.getItem(PREFS_KEY) ?? 'null') as { version?: number; prefs?: unknown } | null;
    return normalisePrefs(stored?.version === PREFS_VERSION ? stored.prefs : null);
  } catch {
    return normalisePrefs(null);
  }
}

/** Stores the preferences and tells this tab's other views (other tabs hear the storage change). */
export function storePrefs(prefs: StatusbarPrefs): void {
  localStorage.setItem(PREFS_KEY, JSON.stringify({ version: PREFS_VERSION, prefs }));
  window.dispatchEvent(new Event(PREFS_CHANGED_EVENT));
}

let pendingSave: number | undefined;

/** Saves to the account once changes have settled for 400 ms; silent, the local copy stands either way. */
export function saveToAccountSoon(prefs: StatusbarPrefs): void {
  window.clearTimeout(pendingSave);
  pendingSave = window.setTimeout(() => {
    void apiClient.patch('/me', { statusbar_prefs: prefs }, { silent: true }).catch(() => undefined);
  }, SAVE_DELAY_MS);
}

/** A change made here: stored, announced, and saved to the account. */
export function changePrefs(prefs: StatusbarPrefs): void {
  storePrefs(prefs);
  saveToAccountSoon(prefs);
}
