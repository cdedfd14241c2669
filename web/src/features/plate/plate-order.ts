/** Position changes of today's plate: each returns only the positions that must be sent. */

export interface Positioned {
  plate_item_id: string;
  position?: number;
}

export type PositionChange = { plate_item_id: string; position: number };

const byPosition = <T extends Positioned>(items: T[]) => [...items].sort((a, b) => (a.position ?? 0) - (b.position ?? 0));

/** Moves `fromId` to the place of `toId`, renumbers all 0..n−1 and answers the changed ones. */
export function reorderPositions<T extends Positioned>(items: T[], fromId: string, toId: string): PositionChange[] {
  const ordered = byPosition(items);
  const from = ordered.findIndex((item) => item.plate_item_id === fromId);
  const to = ordered.findIndex((item) => item.plate_item_id === toId);
  if (from < 0 || to < 0 || from === to) return [];
  const [moved] = ordered.splice(from, 1);
  ordered.splice(to, 0, moved!);
  return ordered
    .map((item, position) => ({ item, position }))
    .filter(({ item, position }) => item.position !== position)
    .map(({ item, position }) => ({ plate_item_id: item.plate_item_id, position }));
}

/** Swaps an item with its neighbour above (-1) or below (+1); nothing at the ends. */
export function swapWithNeighbour<T extends Positioned>(items: T[], id: string, direction: -1 | 1): PositionChange[] {
  const ordered = byPosition(items);
  const index = ordered.findIndex((item) => item.plate_item_id === id);
  const neighbour = ordered[index + direction];
  if (index < 0 || !neighbour) return [];
  const item = ordered[index]!;
  let [mine, theirs] = [neighbour.position ?? index + direction, item.position ?? index];
  // Equal positions (older data) would swap to nothing; fall back to the list indexes.
  if (mine === theirs) [mine, theirs] = [index + direction, index];
  return [
    { plate_item_id: item.plate_item_id, position: mine },
    { plate_item_id: neighbour.plate_item_id, position: theirs },
  ];
}

/** The list with the given position changes applied, in position order. */
export function applyPositions<T extends Positioned>(items: T[], changes: PositionChange[]): T[] {
  const next = new Map(changes.map((change) => [change.plate_item_id, change.position]));
  return byPosition(items.map((item) => (next.has(item.plate_item_id) ? { ...item, position: next.get(item.plate_item_id) } : item)));
}
