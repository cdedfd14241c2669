/** Which of today's items to suggest moving to tomorrow when the plate holds more than the time left. */

export interface OverflowCandidate {
  plate_item_id: string;
  weight_min: number | null;
  pushed_count: number;
  status: string;
  entity_type?: string;
  has_live_session?: boolean;
}

export interface OverflowSuggestion {
  /** Minutes over the time left; 0 when everything fits. */
  deficit: number;
  /** Items suggested for tomorrow, in the order they were chosen. */
  chosen: string[];
}

const weightOf = (item: OverflowCandidate) => item.weight_min ?? 0;

/**
 * Deficit = active weight − available minutes. While minutes remain over, choose among the unchosen candidates
 * (active, not meetings, no live session) the lightest one that covers the rest alone (ties: pushed more often,
 * then earlier); when none covers it, the most-pushed one (ties: heavier, then earlier).
 */
export function suggestOverflow(items: OverflowCandidate[], availableMin: number | null | undefined): OverflowSuggestion {
  if (availableMin === null || availableMin === undefined) return { deficit: 0, chosen: [] };
  const active = items.filter((item) => item.status === 'active');
  const deficit = active.reduce((sum, item) => sum + weightOf(item), 0) - availableMin;
  if (deficit <= 0) return { deficit: 0, chosen: [] };

  const left = active
    .map((item, order) => ({ item, order }))
    .filter(({ item }) => item.entity_type !== 'calendar_event' && !item.has_live_session);
  const chosen: string[] = [];
  let remaining = deficit;
  while (remaining > 0 && left.length > 0) {
    const covering = left.filter(({ item }) => weightOf(item) >= remaining);
    const pick = covering.length > 0
      ? covering.reduce((best, next) =>
          weightOf(next.item) < weightOf(best.item) ||
          (weightOf(next.item) === weightOf(best.item) && next.item.pushed_count > best.item.pushed_count)
            ? next
            : best)
      : left.reduce((best, next) =>
          next.item.pushed_count > best.item.pushed_count ||
          (next.item.pushed_count === best.item.pushed_count && weightOf(next.item) > weightOf(best.item))
            ? next
            : best);
    chosen.push(pick.item.plate_item_id);
    remaining -= weightOf(pick.item);
    left.splice(left.indexOf(pick), 1);
  }
  return { deficit, chosen };
}
