import { describe, expect, it } from 'vitest';
import { ageOf, recommendationsOf, shownNarrative } from './insight-format';

describe('insight cards', () => {
  it('shows a 300-character narrative in full and cuts a longer one', () => {
    expect(shownNarrative('a'.repeat(300), false)).toEqual({ text: 'a'.repeat(300), cut: false });
    expect(shownNarrative('a'.repeat(301), false)).toEqual({ text: `${'a'.repeat(300)}...`, cut: true });
    expect(shownNarrative('a'.repeat(301), true).text).toHaveLength(301);
  });

  it.each([[30_000, 'just now'], [5 * 60_000, '5m ago'], [3 * 3_600_000, '3h ago'], [50 * 3_600_000, '2d ago']])('an age of %i ms reads %s', (ms, text) => {
    expect(ageOf(new Date(1_000_000_000_000 - ms).toISOString(), 1_000_000_000_000)).toBe(text);
  });

  it('counts anything but a list of texts as no recommendations', () => {
    expect(recommendationsOf({ recommendations: 'x' } as never)).toEqual([]);
    expect(recommendationsOf({ recommendations: ['a', 3, 'b'] } as never)).toEqual(['a', 'b']);
  });
});
