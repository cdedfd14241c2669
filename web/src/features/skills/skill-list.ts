// The chips of a skills block (the user's own skills, or what a task or project needs) and how they change.

export type SkillLevel = 'learning' | 'working' | 'proficient';
export type SkillRelation = 'required' | 'helpful' | 'to_learn';

/** One chip: a skill with its qualifier (a level or a relation) and an optional note. */
export interface SkillChip {
  skill_id: string;
  name: string;
  category: string | null;
  qualifier: string | null;
  note: string | null;
}

/** As the server answers "/me/skills" and "/skills/for/{type}/{id}". */
export type MemberSkillReply = Omit<SkillChip, 'qualifier'> & { level: SkillLevel | null };
export type NeededSkillReply = Omit<SkillChip, 'qualifier'> & { relation: SkillRelation | null };

export const LEVELS: readonly SkillLevel[] = ['learning', 'working', 'proficient'];
export const RELATIONS: readonly SkillRelation[] = ['required', 'helpful', 'to_learn'];

/** An added chip joins the end, unless a chip of the same skill is already there. */
export function withChip(chips: readonly SkillChip[], chip: SkillChip): SkillChip[] {
  return chips.some((existing) => existing.skill_id === chip.skill_id) ? [...chips] : [...chips, chip];
}

export function withoutChip(chips: readonly SkillChip[], skillId: string): SkillChip[] {
  return chips.filter((chip) => chip.skill_id !== skillId);
}

/** Puts a removed chip back where it was (a removal the server refused). */
export function restoredChip(chips: readonly SkillChip[], chip: SkillChip, index: number): SkillChip[] {
  if (chips.some((existing) => existing.skill_id === chip.skill_id)) return [...chips];
  const next = [...chips];
  next.splice(Math.min(index, next.length), 0, chip);
  return next;
}

/** Replaces the chip of that skill with `chip` (a change shown at once, or the server's reply). */
export function replacedChip(chips: readonly SkillChip[], chip: SkillChip): SkillChip[] {
  return chips.map((existing) => (existing.skill_id === chip.skill_id ? chip : existing));
}

/** A suggestion is worth offering when no chip already holds that skill. */
export function newSuggestions<T extends { skill_id: string }>(suggestions: readonly T[], chips: readonly SkillChip[]): T[] {
  const held = new Set(chips.map((chip) => chip.skill_id));
  return suggestions.filter((suggestion) => !held.has(suggestion.skill_id));
}
