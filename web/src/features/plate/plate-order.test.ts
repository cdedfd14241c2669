import { describe, expect, it } from 'vitest';
import { applyPositions, reorderPositions, swapWithNeighbour } from './plate-order';

const items = (...ids: string[]) => ids.map((plate_item_id, position) => ({ plate_item_id, position }));

describe('reorderPositions', () => {
  it('moves an item to the place of another and sends only the positions that changed', () => {
    expect(reorderPositions(items('a', 'b', 'c', 'd'), 'a', 'c')).toEqual([
      { plate_item_id: 'b', position: 0 },
      { plate_item_id: 'c', position: 1 },
      { plate_item_id: 'a', position: 2 },
    ]);
    expect(reorderPositions(items('a', 'b', 'c', 'd'), 'd', 'c')).toEqual([
      { plate_item_id: 'd', position: 2 },
      { plate_item_id: 'c', position: 3 },
    ]);
  });

  it('renumbers gapped positions 0..n−1', () => {
    const gapped = [{ plate_item_id: 'a', position: 3 }, { plate_item_id: 'b', position: 7 }, { plate_item_id: 'c', position: 9 }];
    const changes = reorderPositions(gapped, 'c', 'a');
    expect(applyPositions(gapped, changes).map((item) => [item.plate_item_id, item.position])).toEqual([['c', 0], ['a', 1], ['b', 2]]);
  });

  it('changes nothing for the same item or an unknown one', () => {
    expect(reorderPositions(items('a', 'b'), 'a', 'a')).toEqual([]);
    expect(reorderPositions(items('a', 'b'), 'x', 'a')).toEqual([]);
  });
});

describe('swapWithNeighbour', () => {
  it('swaps positions with the neighbour', () => {
    expect(swapWithNeighbour(items('a', 'b', 'c'), 'b', -1)).toEqual([
      { plate_item_id: 'b', position: 0 },
      { plate_item_id: 'a', position: 1 },
    ]);
  });

  it('sends nothing when the first moves up or the last moves down', () => {
    expect(swapWithNeighbour(items('a', 'b'), 'a', -1)).toEqual([]);
    expect(swapWithNeighbour(items('a', 'b'), 'b', 1)).toEqual([]);
  });
});
