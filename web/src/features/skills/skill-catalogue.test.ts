import { describe, expect, it } from 'vitest';
import { groupedByCategory, mergeTargets, usageLine, type CatalogueSkill } from './skill-catalogue';

const skill = (skill_id: string, category: string | null, archived = false): CatalogueSkill => ({
  skill_id,
  name: skill_id,
  category,
  archived,
  people_count: 0,
  needed_count: 0,
  created_at: '2026-03-01T00:00:00.000Z',
});

describe('the skill catalogue', () => {
  const skills = [skill('terraform', 'Tools'), skill('Spanish', 'languages'), skill('ansible', 'Tools', true), skill('gdpr', null), skill('Kafka', ' ')];

  it('groups by category alphabetically, uncategorised (also blank) last, names sorted, archived hidden', () => {
    expect(groupedByCategory(skills, false).map(([category, members]) => [category, members.map((each) => each.skill_id)])).toEqual([
      ['languages', ['Spanish']],
      ['Tools', ['terraform']],
      ['Uncategorised', ['gdpr', 'Kafka']],
    ]);
  });

  it('shows archived skills when asked', () => {
    expect(groupedByCategory(skills, true).find(([category]) => category === 'Tools')![1].map((each) => each.skill_id)).toEqual(['ansible', 'terraform']);
  });

  it.each([
    [{ people_count: 1, needed_count: 0 }, '1 person · 0 needs'],
    [{ people_count: 2, needed_count: 1 }, '2 people · 1 need'],
  ])('reads %j as "%s"', (counts, line) => {
    expect(usageLine(counts)).toBe(line);
  });

  it('offers every other active skill as a merge target', () => {
    expect(mergeTargets(skills, 'gdpr').map((option) => option.value)).toEqual(['Kafka', 'Spanish', 'terraform']);
  });
});
