import { useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { mentionText, type NoteCompletion, type ReferenceKind, referenceText, tagText } from './note-completion';

/** One entry of the note box's suggestion list and the text it inserts. */
export interface NoteSuggestion {
  key: string;
  label: string;
  detail?: string;
  inserted: string;
}

export const LOOKUP_DELAY_MS = 150;
const LIMIT = 6;
const silent = { silent: true } as const;

const SEARCH_TYPES: Record<ReferenceKind, { types: string; noun: string }> = {
  S: { types: 'sessions', noun: 'sessions' },
  G: { types: 'goals', noun: 'goals' },
  T: { types: 'tasks', noun: 'tasks' },
  P: { types: 'projects', noun: 'projects' },
};

interface Member {
  actor_id: string;
  display_name: string;
  email: string;
}

async function lookUp(completion: NoteCompletion): Promise<NoteSuggestion[]> {
  const word = completion.word;
  if (completion.kind === 'mention') {
    const members = (await apiClient.get<{ data: Member[] }>('/team/members', silent)).data;
    const needle = word.toLowerCase();
    return members
      .filter((member) => member.display_name.toLowerCase().includes(needle) || member.email.toLowerCase().includes(needle))
      .slice(0, LIMIT)
      .map((member) => ({ key: member.actor_id, label: member.display_name || member.email, detail: member.email || undefined, inserted: mentionText(member) }));
  }
  if (completion.kind === 'tag') {
    const tags = (await apiClient.get<{ data: { tag_id: string; name: string }[] }>(`/tags?q=${encodeURIComponent(word)}&limit=${LIMIT}`, silent)).data;
    return tags.map((tag) => ({ key: tag.tag_id, label: `#${tag.name}`, inserted: tagText(tag.name) }));
  }
  const { types } = SEARCH_TYPES[completion.ref];
  const reply = await apiClient.get<{ data: { entity_id: string; title: string }[] }>(`/search?q=${encodeURIComponent(word)}&types=${types}&limit=${LIMIT}`, silent);
  return reply.data.map((hit) => ({ key: hit.entity_id, label: hit.title, detail: `#${completion.ref}:${hit.entity_id}`, inserted: referenceText(completion.ref, hit.entity_id) }));
}

/** What to show before a reference has any text to search by, e.g. "Type to search tasks...". */
export const referenceHint = (ref: ReferenceKind) => `Type to search ${SEARCH_TYPES[ref].noun}...`;

/**
 * Suggestions for the completion at the caret, looked up 150 ms after it changes; a failed lookup, or an answer
 * to an older word, shows nothing.
 */
export function useNoteSuggestions(completion: NoteCompletion | null): NoteSuggestion[] {
  const [suggestions, setSuggestions] = useState<NoteSuggestion[]>([]);
  const kind = completion?.kind ?? null;
  const ref = completion?.kind === 'reference' ? completion.ref : null;
  const word = completion?.word ?? '';

  useEffect(() => {
    setSuggestions([]);
    if (!kind || (kind === 'reference' && word === '')) return;
    let live = true;
    const timer = window.setTimeout(() => {
      const current = (kind === 'reference' ? { kind, ref: ref!, word, start: 0 } : { kind, word, start: 0 }) as NoteCompletion;
      lookUp(current).then(
        (found) => live && setSuggestions(found),
        () => live && setSuggestions([]),
      );
    }, LOOKUP_DELAY_MS);
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [kind, ref, word]);

  return suggestions;
}
