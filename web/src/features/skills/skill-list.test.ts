import { describe, expect, it } from 'vitest';
import { newSuggestions, replacedChip, restoredChip, withChip, withoutChip, type SkillChip } from './skill-list';

const chip = (skill_id: string, qualifier: string | null = null): SkillChip => ({ skill_id, name: skill_id.toUpperCase(), category: null, qualifier, note: null });
const ids = (chips: SkillChip[]) => chips.map((item) => item.skill_id);

describe('skill chips', () => {
  it('adds a returned chip at the end unless that skill is already shown', () => {
    const chips = [chip('go'), chip('sql')];
    expect(ids(withChip(chips, chip('rust')))).toEqual(['go', 'sql', 'rust']);
    // The server answers an existing skill for "SQL" typed again: no second chip, and the first keeps its level.
    expect(withChip([chip('go'), chip('sql', 'proficient')], chip('sql'))).toEqual([chip('go'), chip('sql', 'proficient')]);
  });

  it.each([
    [0, ['go', 'sql', 'rust']],
    [1, ['sql', 'go', 'rust']],
    [9, ['sql', 'rust', 'go']],
  ])('puts a chip removed from position %d back there when the removal fails', (index, expected) => {
    const chips = withoutChip([chip('sql'), chip('go'), chip('rust')], 'go');
    expect(ids(restoredChip(chips, chip('go'), index))).toEqual(expected);
  });

  it('does not restore a chip twice', () => {
    expect(ids(restoredChip([chip('go')], chip('go'), 0))).toEqual(['go']);
  });

  it('replaces only the changed chip', () => {
    expect(replacedChip([chip('go'), chip('sql')], chip('sql', 'required'))).toEqual([chip('go'), chip('sql', 'required')]);
  });

  it('offers only skills that no chip holds', () => {
    expect(newSuggestions([{ skill_id: 'go' }, { skill_id: 'java' }], [chip('go')])).toEqual([{ skill_id: 'java' }]);
  });
});
