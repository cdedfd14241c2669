import { describe, expect, it } from 'vitest';
import { meetingGroups } from './meeting-groups';

// Local times, so the morning/afternoon split holds in any time zone.
const at = (hour: number, minute = 0) => new Date(2026, 2, 2, hour, minute).toISOString();
const meeting = (id: string, title: string, from: [number, number], to: [number, number]) => ({
  plate_item_id: id, title, entity_type: 'calendar_event', event_starts_at: at(...from), event_ends_at: at(...to),
});

const items = [
  meeting('m3', 'Design review with the whole platform team', [14, 0], [15, 30]),
  meeting('m1', 'Standup', [9, 0], [9, 15]),
  { plate_item_id: 'n1', title: 'Write notes', entity_type: 'note' },
  { plate_item_id: 'm0', title: 'Untimed', entity_type: 'calendar_event', event_starts_at: null, event_ends_at: null },
  meeting('m2', 'Lunch talk', [11, 45], [12, 30]),
];

describe('meetingGroups', () => {
  it('splits timed meetings by start hour and sums each group', () => {
    const groups = meetingGroups(items, Date.parse(at(8)));
    expect(groups.map((group) => [group.label, group.meetings.map((m) => m.plate_item_id), group.span, group.summary, group.live])).toEqual([
      ['Morning meetings', ['m1', 'm2'], '09:00–12:30', '2 · 1h', false],
      ['Afternoon meetings', ['m3'], '14:00–15:30', '1 · 1h 30m', false],
    ]);
    expect(groups.map((group) => group.next)).toEqual(['next: Standup 09:00', 'next: Design review with the w 14:00']);
  });

  it.each([
    ['during a morning meeting', at(12, 0), [true, false], [null, 'next: Design review with the w 14:00']],
    ['between meetings', at(13, 0), [false, false], [null, 'next: Design review with the w 14:00']],
    ['after the day', at(16, 0), [false, false], [null, null]],
  ])('%s: which group is live and what is next', (_, now, live, next) => {
    const groups = meetingGroups(items, Date.parse(now));
    expect(groups.map((group) => group.live)).toEqual(live);
    expect(groups.map((group) => group.next)).toEqual(next);
  });

  it('leaves out an empty group', () => {
    expect(meetingGroups([meeting('m', 'Late', [18, 0], [19, 0])], Date.parse(at(8))).map((group) => group.label)).toEqual(['Afternoon meetings']);
  });
});
