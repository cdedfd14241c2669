/**
 * What the note box completes at the caret: "@word" (a teammate), "#S:word", "#G:word", "#T:word", "#P:word" (a
 * session, goal, task or project reference) or "#word" (a tag), and the text once a choice is inserted.
 */

export type ReferenceKind = 'S' | 'G' | 'T' | 'P';

export type NoteCompletion =
  | { kind: 'mention'; word: string; start: number }
  | { kind: 'reference'; ref: ReferenceKind; word: string; start: number }
  | { kind: 'tag'; word: string; start: number };

const MENTION = /(?:^|\s)@([\w.-]*)$/;
const REFERENCE = /(?:^|\s)#([SGTP]):(\S*)$/;
const TAG = /(?:^|\s)#([A-Za-z][\w-]*)$/;

/** The completion the text before the caret asks for; `start` is the index of its "@" or "#". */
export function completionAt(text: string, caret: number): NoteCompletion | null {
  const before = text.slice(0, caret);
  const startOf = (match: RegExpExecArray) => match.index + match[0].length - match[0].trimStart().length;
  const mention = MENTION.exec(before);
  if (mention) return { kind: 'mention', word: mention[1]!, start: startOf(mention) };
  const reference = REFERENCE.exec(before);
  if (reference) return { kind: 'reference', ref: reference[1] as ReferenceKind, word: reference[2]!, start: startOf(reference) };
  const tag = TAG.exec(before);
  if (tag) return { kind: 'tag', word: tag[1]!, start: startOf(tag) };
  return null;
}

/** The text with the completed word (from its marker up to the caret) replaced, and where the caret goes. */
export function insertCompletion(text: string, caret: number, completion: NoteCompletion, inserted: string): { text: string; caret: number } {
  const head = `${text.slice(0, completion.start)}${inserted}`;
  return { text: `${head}${text.slice(caret)}`, caret: head.length };
}

/** "@" + the display name with every white-space character made "_", or the e-mail without a name; then a space. */
export function mentionText(member: { display_name: string; email: string }): string {
  const name = member.display_name.trim();
  return `@${name ? name.replace(/\s/g, '_') : member.email} `;
}

export const referenceText = (ref: ReferenceKind, id: string) => `#${ref}:${id} `;
export const tagText = (name: string) => `#${name} `;
