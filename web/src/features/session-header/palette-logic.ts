// The start palette's rules, free of React: merging and de-duplicating entries, the number keys, completion
// and tags written in a query.
import type { StartSource } from '../sessions/start-request';
import type { PalettePlateItem, SearchResult, SessionSuggestion, SuggestionEntry } from './palette-types';

/** At most this many numbered entries (the keys 1–9). */
export const MAX_SUGGESTIONS = 9;

const normalise = (text: string) => text.trim().toLowerCase();

/** Plate items that can start a session: active, no live session, and (with a query) a title containing it. */
export function plateSuggestions(items: readonly PalettePlateItem[], query: string): PalettePlateItem[] {
  const wanted = normalise(query);
  return items.filter(
    (item) => item.status === 'active' && !item.has_live_session && (wanted === '' || item.title.toLowerCase().includes(wanted)),
  );
}

/**
 * Plate entries first (at most 9), then session suggestions up to 9 in all. A session suggestion is dropped when
 * its intent repeats an earlier one or a plate title, or when a plate item is linked to it.
 */
export function mergeSuggestions(plate: readonly PalettePlateItem[], sessions: readonly SessionSuggestion[]): SuggestionEntry[] {
  const entries: SuggestionEntry[] = plate.slice(0, MAX_SUGGESTIONS).map((item) => ({ kind: 'plate', item }));
  const seenTexts = new Set(plate.map((item) => normalise(item.title)));
  const linkedSessions = new Set(plate.map((item) => item.linked_session_id).filter((id): id is string => Boolean(id)));
  for (const suggestion of sessions) {
    if (entries.length >= MAX_SUGGESTIONS) break;
    const text = normalise(suggestion.intent_text);
    if (seenTexts.has(text) || linkedSessions.has(suggestion.session_id)) continue;
    seenTexts.add(text);
    entries.push({ kind: 'session', suggestion });
  }
  return entries;
}

/** Search results without those already listed (by title) and without repeats of the same title and kind. */
export function dedupeSearchResults(results: readonly SearchResult[], entries: readonly SuggestionEntry[]): SearchResult[] {
  const listed = new Set(entries.map((entry) => normalise(entry.kind === 'plate' ? entry.item.title : entry.suggestion.intent_text)));
  const seen = new Set<string>();
  return results.filter((result) => {
    const title = normalise(result.title);
    const key = `${result.entity_type}\u0000${title}`;
    if (listed.has(title) || seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

/** The entry a digit key starts with an empty query: "1" is the first, "9" the ninth; null for none. */
export function entryForDigit(key: string, entries: readonly SuggestionEntry[]): SuggestionEntry | null {
  if (!/^[1-9]$/.test(key)) return null;
  return entries[Number(key) - 1] ?? null;
}

/** A tag: a letter followed by letters, digits, underscores or hyphens, written after a hash sign. */
const TAG = /(?:^|\s)#([A-Za-z][\w-]*)/g;

/** The tags written in a query with a leading hash sign, each once, in order. */
export function tagsInQuery(query: string): string[] {
  return [...new Set(Array.from(query.matchAll(TAG), (match) => match[1]!))];
}

export type Completion = { kind: 'mention' | 'tag'; word: string } | null;

/** Mention completion for a query ending in "@word", tag completion for one ending in "#word" (word starts with a letter). */
export function completionAt(query: string): Completion {
  const mention = /(?:^|\s)@([\w.-]+)$/.exec(query);
  if (mention) return { kind: 'mention', word: mention[1]! };
  const tag = /(?:^|\s)#([A-Za-z][\w-]*)$/.exec(query);
  if (tag) return { kind: 'tag', word: tag[1]! };
  return null;
}

/** The query with its last "@word"/"#word" replaced by the chosen completion and a space. */
export function applyCompletion(query: string, completion: NonNullable<Completion>, value: string): string {
  const marker = completion.kind === 'mention' ? '@' : '#';
  const name = completion.kind === 'mention' ? value.replace(/\s+/g, '_') : value;
  return `${query.slice(0, query.length - completion.word.length - 1)}${marker}${name} `;
}

/** "Worked Today", "Worked Yesterday" or whole days since the start, as a translation key and count. */
export function workedAgo(startedAt: string, now: Date): { key: 'workedToday' | 'workedYesterday' | 'workedDaysAgo'; count: number } {
  const days = Math.floor((now.getTime() - Date.parse(startedAt)) / 86_400_000);
  if (days <= 0) return { key: 'workedToday', count: 0 };
  if (days === 1) return { key: 'workedYesterday', count: 1 };
  return { key: 'workedDaysAgo', count: days };
}

/** The start an entry makes: a "plate_item" start for a plate entry, a "session" start for a recent session. */
export function entrySource(entry: SuggestionEntry): StartSource {
  if (entry.kind === 'plate') {
    const { plate_item_id, title, goal_id, project_id, linked_task_id } = entry.item;
    return { kind: 'plate_item', item: { plate_item_id, title, goal_id, project_id, linked_task_id } };
  }
  const { session_id, intent_text, user_tags, goal_id, project_id } = entry.suggestion;
  return { kind: 'session', session_id, intent_text, user_tags, goal_id, project_id };
}
