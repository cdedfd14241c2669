/** A skill name as stored: trimmed, inner runs of white space made one space. */
export function cleanSkillName(name: string): string {
  return name.trim().replace(/\s+/g, ' ');
}

/** The key that makes names one skill whatever their case ("Terraform" and "terraform"). */
export function skillNameKey(name: string): string {
  return cleanSkillName(name).toLowerCase();
}

/** Letters and digits only, lower-cased: "Node.js", "node js" and "NodeJS" share one. */
export function compactSkillKey(name: string): string {
  return name.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, '');
}

/**
 * Edit distance counting a swap of two neighbouring letters as one edit ("Terrafrom"), stopping early once it
 * exceeds `limit` (answers limit + 1 then).
 */
export function editDistance(a: string, b: string, limit: number): number {
  if (Math.abs(a.length - b.length) > limit) return limit + 1;
  let beforePrevious: number[] = [];
  let previous = Array.from({ length: b.length + 1 }, (_, index) => index);
  for (let i = 1; i <= a.length; i++) {
    const current = [i];
    let rowMin = i;
    for (let j = 1; j <= b.length; j++) {
      let value = Math.min(previous[j]! + 1, current[j - 1]! + 1, previous[j - 1]! + (a[i - 1] === b[j - 1] ? 0 : 1));
      if (i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1]) value = Math.min(value, beforePrevious[j - 2]! + 1);
      current.push(value);
      rowMin = Math.min(rowMin, value);
    }
    if (rowMin > limit) return limit + 1;
    beforePrevious = previous;
    previous = current;
  }
  return previous[b.length]!;
}

/** Short names differ by one letter legitimately ("Go"/"Jo", "C#"/"F#"); only longer ones count as typos. */
const TYPO_MIN_LENGTH = 5;

export interface NamedSkill {
  skill_id: string;
  name: string;
}

/**
 * Pairs of skills that look like one: the same letters and digits, or (for longer names) one edit apart.
 * Names one edit apart (a swap included) share a name with one letter deleted, so pairs are found through those variants
 * without comparing every pair.
 */
export function duplicateCandidates<T extends NamedSkill>(skills: T[]): [T, T][] {
  const byVariant = new Map<string, T[]>();
  const add = (variant: string, skill: T) => {
    const bucket = byVariant.get(variant);
    if (bucket) bucket.push(skill);
    else byVariant.set(variant, [skill]);
  };
  for (const skill of skills) {
    const key = compactSkillKey(skill.name);
    if (!key) continue;
    add(key, skill);
    if (key.length >= TYPO_MIN_LENGTH) for (let index = 0; index < key.length; index++) add(key.slice(0, index) + key.slice(index + 1), skill);
  }
  const seen = new Set<string>();
  const pairs: [T, T][] = [];
  for (const bucket of byVariant.values()) {
    for (let i = 0; i < bucket.length; i++) {
      for (let j = i + 1; j < bucket.length; j++) {
        const [first, second] = [bucket[i]!, bucket[j]!].sort((x, y) => x.name.localeCompare(y.name));
        const pairKey = `${first.skill_id}|${second.skill_id}`;
        if (first.skill_id === second.skill_id || seen.has(pairKey)) continue;
        const a = compactSkillKey(first.name);
        const b = compactSkillKey(second.name);
        if (a === b || (Math.min(a.length, b.length) >= TYPO_MIN_LENGTH && editDistance(a, b, 1) <= 1)) {
          seen.add(pairKey);
          pairs.push([first, second]);
        }
      }
    }
  }
  return pairs.sort((x, y) => x[0].name.localeCompare(y[0].name) || x[1].name.localeCompare(y[1].name));
}

/**
 * Skills whose names look like what is being typed, best first: the same name, then names starting with it,
 * names containing it, and (for longer text) names one or two edits away.
 */
export function similarSkills<T extends NamedSkill>(skills: T[], typed: string, limit: number): T[] {
  const wanted = compactSkillKey(typed);
  if (!wanted) return [];
  const scored: { skill: T; score: number }[] = [];
  for (const skill of skills) {
    const key = compactSkillKey(skill.name);
    let score: number | null = null;
    if (key === wanted) score = 0;
    else if (key.startsWith(wanted)) score = 1;
    else if (key.includes(wanted)) score = 2;
    else if (wanted.length >= 4) {
      const distance = editDistance(key, wanted, 2);
      if (distance <= 2) score = 2 + distance;
    }
    if (score !== null) scored.push({ skill, score });
  }
  return scored
    .sort((x, y) => x.score - y.score || x.skill.name.localeCompare(y.skill.name))
    .slice(0, limit)
    .map((entry) => entry.skill);
}
