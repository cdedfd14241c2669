import { describe, expect, it } from 'vitest';
import { type OverflowCandidate, suggestOverflow } from './overflow-suggestion';

const item = (id: string, weight: number, pushed = 0, extra: Partial<OverflowCandidate> = {}): OverflowCandidate => ({
  plate_item_id: id, weight_min: weight, pushed_count: pushed, status: 'active', ...extra,
});

describe('suggestOverflow', () => {
  it('with 50 minutes over among 30, 60 and 90 chooses the 60', () => {
    expect(suggestOverflow([item('a', 30), item('b', 60), item('c', 90)], 130)).toEqual({ deficit: 50, chosen: ['b'] });
  });

  it('with 100 over among 30 (pushed twice) and 40 chooses the 30, then the 40, and stays 30 over', () => {
    const result = suggestOverflow([item('a', 30, 2), item('b', 40)], -30);
    expect(result).toEqual({ deficit: 100, chosen: ['a', 'b'] });
  });

  it.each([
    ['equal weight: the one pushed more often', [item('a', 60, 0), item('b', 60, 3)], ['b']],
    ['equal weight and pushes: the earlier', [item('a', 60, 1), item('b', 60, 1)], ['a']],
  ])('covering ties — %s', (_name, items, chosen) => {
    expect(suggestOverflow(items, items.reduce((sum, next) => sum + next.weight_min!, 0) - 50).chosen).toEqual(chosen);
  });

  it.each([
    ['equal pushes: the heavier', [item('a', 10, 1), item('b', 20, 1), item('c', 5, 0)], ['b', 'a', 'c']],
    ['equal pushes and weight: the earlier', [item('a', 10, 0), item('b', 10, 0)], ['a', 'b']],
  ])('no single item covers the deficit — %s', (_name, items, chosen) => {
    expect(suggestOverflow(items, -1000).chosen).toEqual(chosen);
  });

  it('never suggests meetings, items with a live session or finished items, but counts active meetings in the deficit', () => {
    const items = [
      item('meeting', 60, 0, { entity_type: 'calendar_event' }),
      item('live', 60, 0, { has_live_session: true }),
      item('done', 60, 0, { status: 'done' }),
      item('note', 30),
    ];
    expect(suggestOverflow(items, 100)).toEqual({ deficit: 50, chosen: ['note'] });
  });

  it('suggests nothing when it fits or the time left is unknown', () => {
    expect(suggestOverflow([item('a', 30)], 30)).toEqual({ deficit: 0, chosen: [] });
    expect(suggestOverflow([item('a', 30)], null)).toEqual({ deficit: 0, chosen: [] });
  });
});
