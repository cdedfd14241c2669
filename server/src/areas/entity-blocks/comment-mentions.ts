/** Who a comment mentions: "@" + a member's display name with white space written as "_", or "@" + their e-mail. */

export interface MentionCandidate {
  actor_id: string;
  display_name: string;
  email: string;
}

/** An "@" at the start or after white space, then the handle up to the next white space. */
const HANDLE = /(?:^|\s)@(\S+)/g;
/** Punctuation that ends a sentence rather than a handle ("thanks @Ana_Lima."). */
const TRAILING = /[.,;:!?)\]]+$/;

const handleOf = (name: string) => name.trim().replace(/\s/g, '_').toLowerCase();

/** The distinct members the text mentions, in the order first mentioned. */
export function mentionedMembers<T extends MentionCandidate>(text: string, members: readonly T[]): T[] {
  const byHandle = new Map<string, T>();
  for (const member of members) {
    if (member.email) byHandle.set(member.email.toLowerCase(), member);
    if (member.display_name.trim()) byHandle.set(handleOf(member.display_name), member);
  }
  const found = new Map<string, T>();
  for (const match of text.matchAll(HANDLE)) {
    const raw = match[1]!.toLowerCase();
    const member = byHandle.get(raw) ?? byHandle.get(raw.replace(TRAILING, ''));
    if (member && !found.has(member.actor_id)) found.set(member.actor_id, member);
  }
  return [...found.values()];
}
