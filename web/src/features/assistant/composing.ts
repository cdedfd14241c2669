import type { AskMessage, AskRef } from './ask-types';

/** An "@" or "#" tag being typed just before the caret, or null. */
export interface TagTrigger {
  char: '@' | '#';
  /** Index of the trigger character. */
  start: number;
  query: string;
}

/** From the caret back: the first "@" or "#" starts a tag when only letters, digits and hyphens lie between; whitespace first means none. */
export function findTagTrigger(text: string, caret: number): TagTrigger | null {
  for (let i = caret - 1; i >= 0; i -= 1) {
    const char = text[i]!;
    if (char === '@' || char === '#') return { char, start: i, query: text.slice(i + 1, caret) };
    if (/\s/.test(char) || !/[\p{L}\p{N}-]/u.test(char)) return null;
  }
  return null;
}

/** Lower case, every run of other characters than letters and digits made one hyphen, trimmed, at most 40 characters. */
export function slugOf(label: string, fallback = 'mention'): string {
  const slug = label.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, '-').replace(/^-+|-+$/g, '').slice(0, 40);
  return slug === '' ? fallback : slug;
}

/** The text a tag stands for in the question. */
export function tagText(ref: AskRef): string {
  if (ref.type === 'user') return `@${ref.handle ?? slugOf(ref.label)}`;
  return ref.handle ? `#${ref.handle}` : `#${ref.id}`;
}

/** The references whose tag still occurs in the text (compared in lower case). */
export function keptRefs(text: string, refs: AskRef[]): AskRef[] {
  const lower = text.toLowerCase();
  return refs.filter((ref) => lower.includes(tagText(ref).toLowerCase()));
}

/** Replaces the trigger and the typed text by the tag and a space; returns the new text and caret. */
export function insertTag(text: string, trigger: TagTrigger, caret: number, tag: string): { text: string; caret: number } {
  const inserted = `${trigger.char}${tag} `;
  return { text: text.slice(0, trigger.start) + inserted + text.slice(caret), caret: trigger.start + inserted.length };
}

/** A turn of the conversation: one user message, or the consecutive messages of the assistant and its tools. */
export type Turn = { role: 'user'; messages: [AskMessage] } | { role: 'assistant'; messages: AskMessage[] };

export function groupTurns(messages: AskMessage[]): Turn[] {
  const turns: Turn[] = [];
  for (const message of messages) {
    const last = turns[turns.length - 1];
    if (message.role === 'user') turns.push({ role: 'user', messages: [message] });
    else if (last && last.role === 'assistant') last.messages.push(message);
    else turns.push({ role: 'assistant', messages: [message] });
  }
  return turns;
}

/** "just now", "{n}m ago", "{n}h ago", "{n}d ago", else the local date. */
export function conversationAge(updatedAt: string, now: number): string {
  const seconds = Math.max(0, (now - Date.parse(updatedAt)) / 1000);
  if (seconds < 60) return 'just now';
  if (seconds < 3600) return `${Math.floor(seconds / 60)}m ago`;
  if (seconds < 86_400) return `${Math.floor(seconds / 3600)}h ago`;
  if (seconds < 7 * 86_400) return `${Math.floor(seconds / 86_400)}d ago`;
  return new Date(updatedAt).toLocaleDateString();
}

/** A tool's name as a chip reads it: "time_spent" → "Time Spent". */
export function toolLabel(name: string): string {
  return name.split('_').filter(Boolean).map((word) => word[0]!.toUpperCase() + word.slice(1)).join(' ');
}
