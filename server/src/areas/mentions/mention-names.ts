/** An "@word" in a text: letters, digits, dots, hyphens and underscores after an at-sign that starts a word. */
const MENTION = /(?:^|[^\p{L}\p{N}_.@-])@([\p{L}\p{N}_.-]+)/gu;

export interface Mentionable {
  actor_id: string;
  display_name: string;
  email: string;
}

/** How a person is written after "@": their name with each run of spaces made "_", in lower case. */
export function mentionHandle(displayName: string): string {
  return displayName.trim().replace(/\s+/g, '_').toLowerCase();
}

/** The words written after "@" in a text, lower-cased, without the dots or hyphens that end a sentence. */
export function mentionedWords(content: string): string[] {
  const words = new Set<string>();
  for (const match of content.matchAll(MENTION)) {
    const word = match[1]!.replace(/[.-]+$/, '').toLowerCase();
    if (word) words.add(word);
  }
  return [...words];
}

/**
 * The people a text mentions: "@" followed by a person's name (spaces written as "_") or by the part of
 * their e-mail address before the at-sign, in any case.
 */
export function mentionedPeople(content: string, people: readonly Mentionable[]): string[] {
  const words = new Set(mentionedWords(content));
  if (words.size === 0) return [];
  return people
    .filter((person) => words.has(mentionHandle(person.display_name)) || words.has(person.email.split('@')[0]!.toLowerCase()))
    .map((person) => person.actor_id);
}
