// What a tag may be called and how its use reads on the tags page.

/** A tag the palette can complete: a letter, then letters, digits, underscores or hyphens. */
const TAG_NAME = /^[A-Za-z][A-Za-z0-9_-]*$/;
export const TAG_NAME_MAX = 60;

export interface Tag {
  tag_id: string;
  name: string;
  use_count: number;
  last_used_at: string | null;
  created_at: string | null;
}

/** The name to create from what was typed (a leading hash sign and outer spaces dropped), or why it cannot be one. */
export function tagNameFrom(typed: string): { name: string } | { error: string } {
  const name = typed.trim().replace(/^#/, '');
  if (name === '') return { error: 'Type a name for the tag' };
  if (name.length > TAG_NAME_MAX) return { error: `A tag has at most ${TAG_NAME_MAX} characters` };
  if (!/^[A-Za-z]/.test(name)) return { error: 'A tag starts with a letter' };
  if (!TAG_NAME.test(name)) return { error: 'Use only letters, digits, hyphens and underscores — no spaces' };
  return { name };
}

/** "Not used yet", "Used once", "Used 12 times". */
export function usageLabel(count: number): string {
  if (count === 0) return 'Not used yet';
  return count === 1 ? 'Used once' : `Used ${count.toLocaleString('en')} times`;
}
