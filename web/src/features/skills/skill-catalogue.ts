// The workspace's skill vocabulary as the Skills settings page shows it.

export interface CatalogueSkill {
  skill_id: string;
  name: string;
  category: string | null;
  archived: boolean;
  people_count: number;
  needed_count: number;
  created_at: string;
}

export interface DuplicatePair {
  skills: [{ skill_id: string; name: string }, { skill_id: string; name: string }];
  reason: 'same_letters' | 'one_letter_apart';
}

export const UNCATEGORISED = 'Uncategorised';

/** Skills by category, categories in alphabetical order with the uncategorised last; archived ones only when asked. */
export function groupedByCategory(skills: readonly CatalogueSkill[], showArchived: boolean): [category: string, skills: CatalogueSkill[]][] {
  const groups = new Map<string, CatalogueSkill[]>();
  for (const skill of skills) {
    if (skill.archived && !showArchived) continue;
    const category = skill.category?.trim() || UNCATEGORISED;
    groups.set(category, [...(groups.get(category) ?? []), skill]);
  }
  const byName = (a: string, b: string) => a.localeCompare(b, undefined, { sensitivity: 'base' });
  return [...groups.entries()]
    .sort(([a], [b]) => (a === UNCATEGORISED ? 1 : b === UNCATEGORISED ? -1 : byName(a, b)))
    .map(([category, members]) => [category, [...members].sort((x, y) => byName(x.name, y.name))]);
}

/** "2 people · 1 need", the words agreeing with the counts. */
export function usageLine(skill: Pick<CatalogueSkill, 'people_count' | 'needed_count'>): string {
  const people = `${skill.people_count} ${skill.people_count === 1 ? 'person' : 'people'}`;
  const needs = `${skill.needed_count} ${skill.needed_count === 1 ? 'need' : 'needs'}`;
  return `${people} · ${needs}`;
}

/** The skills another one may be merged into: any other skill still in use, by name. */
export function mergeTargets(skills: readonly CatalogueSkill[], skillId: string): { value: string; label: string }[] {
  return skills
    .filter((skill) => skill.skill_id !== skillId && !skill.archived)
    .map((skill) => ({ value: skill.skill_id, label: skill.name }))
    .sort((a, b) => a.label.localeCompare(b.label));
}
