import { describe, expect, it } from 'vitest';
import { duplicateCandidates, editDistance, similarSkills } from './skill-names.js';

const named = (...names: string[]) => names.map((name, index) => ({ skill_id: `skl_${index}`, name }));
const pairNames = (names: string[]) => duplicateCandidates(named(...names)).map(([a, b]) => [a.name, b.name]);

describe('duplicateCandidates', () => {
  it.each([
    [['Node.js', 'nodejs', 'NodeJS'], [['Node.js', 'nodejs'], ['Node.js', 'NodeJS'], ['nodejs', 'NodeJS']]],
    [['Kubernetes', 'Kubernets', 'Terraform'], [['Kubernetes', 'Kubernets']]],
    [['Postgres', 'Postgre SQL', 'PostgreSQL'], [['Postgre SQL', 'PostgreSQL']]],
    // Short names one letter apart are different things.
    [['Go', 'Jo', 'C#', 'F#', 'Java', 'Lava'], []],
    // Two edits apart (Kotlim/Kotlon) is not a typo of each other.
    [['Kotlin', 'Kotlim', 'Kotlon'], [['Kotlim', 'Kotlin'], ['Kotlin', 'Kotlon']]],
  ])('%j pairs as %j', (names, pairs) => {
    expect(pairNames(names)).toEqual(pairs);
  });

  it('takes two swapped letters for one typo and lists the pair once', () => {
    expect(pairNames(['Terraform', 'Terrafrom'])).toEqual([['Terraform', 'Terrafrom']]);
  });
});

describe('similarSkills', () => {
  const vocabulary = named('Terraform', 'TypeScript', 'Payments service', 'Terragrunt', 'Go', 'Kubernetes');

  it.each([
    ['terr', ['Terraform', 'Terragrunt']],
    ['payments-service', ['Payments service']],
    ['script', ['TypeScript']],
    ['Kubernets', ['Kubernetes']],
    ['go', ['Go']],
    ['', []],
    ['zz', []],
  ])('"%s" suggests %j', (typed, names) => {
    expect(similarSkills(vocabulary, typed, 10).map((skill) => skill.name)).toEqual(names);
  });

  it('puts the exact name before longer ones and keeps to the limit', () => {
    const skills = named('Rustacean', 'Rust', 'Rust async');
    expect(similarSkills(skills, 'rust', 2).map((skill) => skill.name)).toEqual(['Rust', 'Rust async']);
  });
});

describe('editDistance', () => {
  it.each([
    ['kitten', 'sitting', 5, 3],
    ['abc', 'abc', 1, 0],
    ['abcdef', 'a', 2, 3],
    ['terraform', 'terrafrom', 2, 1],
  ])('%s → %s (limit %d) is %d', (a, b, limit, distance) => {
    expect(editDistance(a, b, limit)).toBe(distance);
  });
});
