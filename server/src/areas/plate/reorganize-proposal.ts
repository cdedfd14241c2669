/** Works out a suggested order for today's plate: priorities first, what does not fit moved to later days. */

export type KeepReason = 'live_session' | 'carried_over' | 'goal_aligned' | 'structured' | 'fits';
export type MoveReason = 'no_time_left' | 'over_item_cap';

export interface ProposalItem {
  plate_item_id: string;
  status: 'active' | 'done';
  entity_type: string;
  weight_min: number | null;
  pushed_count: number;
  parent_plate_item_id: string | null;
  goal_id: string | null;
  project_id: string | null;
  linked_task_id: string | null;
  has_live_session: boolean;
  event_starts_at: string | null;
  event_ends_at: string | null;
}

export interface ProposalInput<T extends ProposalItem> {
  /** Today's items in plate order. */
  items: T[];
  today: string;
  nowMs: number;
  /** Minutes left in today's working hours; null when unknown. */
  availableMin: number | null;
  plateCapacity: number;
  /** Item counts of the coming days, for choosing where moved items land. */
  laterDayCounts: Map<string, number>;
  addDays: (date: string, days: number) => string;
}

const RANKED_REASONS: KeepReason[] = ['live_session', 'carried_over', 'goal_aligned', 'structured', 'fits'];
/** How far ahead moved items may land. */
export const MOVE_HORIZON_DAYS = 14;

function keepReason(item: ProposalItem): KeepReason {
  if (item.has_live_session) return 'live_session';
  if (item.pushed_count > 0 || item.parent_plate_item_id) return 'carried_over';
  if (item.goal_id) return 'goal_aligned';
  if (item.project_id || item.linked_task_id || item.entity_type === 'task') return 'structured';
  return 'fits';
}

const isMeeting = (item: ProposalItem) => item.entity_type === 'calendar_event';

/** Minutes of today's meetings still ahead of now. */
export function remainingMeetingMinutes(items: ProposalItem[], nowMs: number): number {
  let total = 0;
  for (const item of items) {
    if (!isMeeting(item) || item.status !== 'active' || !item.event_starts_at || !item.event_ends_at) continue;
    const start = Math.max(Date.parse(item.event_starts_at), nowMs);
    const end = Date.parse(item.event_ends_at);
    if (end > start) total += Math.round((end - start) / 60_000);
  }
  return total;
}

export function proposeReorganization<T extends ProposalItem>(input: ProposalInput<T>) {
  const { items, today, nowMs, availableMin, plateCapacity, laterDayCounts } = input;
  const meetings = items.filter((item) => isMeeting(item) && item.status === 'active');
  const candidates = items.filter((item) => !isMeeting(item) && item.status === 'active');
  const remainingMeetingMin = remainingMeetingMinutes(items, nowMs);
  const focusBudget = availableMin === null ? null : Math.max(0, availableMin - remainingMeetingMin);

  const ranked = candidates
    .map((item, index) => ({ item, index, reason: keepReason(item) }))
    .sort((a, b) => RANKED_REASONS.indexOf(a.reason) - RANKED_REASONS.indexOf(b.reason) || a.index - b.index);

  const counts = new Map(laterDayCounts);
  const landingDay = () => {
    for (let ahead = 1; ahead <= MOVE_HORIZON_DAYS; ahead += 1) {
      const day = input.addDays(today, ahead);
      if ((counts.get(day) ?? 0) < plateCapacity) return day;
    }
    return input.addDays(today, 1);
  };

  const keep: { item: T; reason: KeepReason }[] = [];
  const moves: { item: T; reason: MoveReason; to_date: string }[] = [];
  let planned = 0;
  let keptCount = meetings.length;
  for (const { item, reason } of ranked) {
    const weight = item.weight_min ?? 0;
    let refusal: MoveReason | null = null;
    if (reason !== 'live_session') {
      if (keptCount >= plateCapacity) refusal = 'over_item_cap';
      else if (focusBudget !== null && planned + weight > focusBudget) refusal = 'no_time_left';
    }
    if (refusal) {
      const day = landingDay();
      counts.set(day, (counts.get(day) ?? 0) + 1);
      moves.push({ item, reason: refusal, to_date: day });
    } else {
      keep.push({ item, reason });
      planned += weight;
      keptCount += 1;
    }
  }
  const unchangedOrder = keep.every((entry, index) => entry.item === candidates[index]);
  return {
    today,
    keep,
    moves,
    summary: { focus_budget_min: focusBudget, remaining_meeting_min: remainingMeetingMin },
    already_organized: moves.length === 0 && unchangedOrder,
  };
}
