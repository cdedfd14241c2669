import { describe, expect, it } from 'vitest';
import { clipToDay, entryMinutes, hoverAnchor, placeBlocks, totalLine, type TimelineEntry } from './timeline-geometry';

const DAY = Date.parse('2026-03-02T00:00:00.000Z');
const NOW = Date.parse('2026-03-02T12:00:00.000Z');
const entry = (id: string, start: string, end?: string): TimelineEntry => ({ entry_id: id, session_id: id, intent_text: id, started_at: start, ended_at: end, state: end ? 'closed' : 'active' });

describe('timeline geometry', () => {
  it('draws a session running since the evening before from the left edge to now, counting from its real start', () => {
    const running = entry('r', '2026-03-01T22:00:00.000Z');
    const [block] = placeBlocks([running], DAY, NOW);
    expect(block).toMatchObject({ left: 0, width: 50 });
    expect(entryMinutes(running, NOW)).toBe(14 * 60);
  });

  it('squares the inner ends of two touching sessions', () => {
    const blocks = placeBlocks([entry('a', '2026-03-02T09:00:00.000Z', '2026-03-02T10:00:00.000Z'), entry('b', '2026-03-02T10:00:00.000Z', '2026-03-02T11:00:00.000Z')], DAY, NOW);
    expect(blocks.map((b) => [b.roundLeft, b.roundRight])).toEqual([[true, false], [false, true]]);
  });

  it('drops what lies outside the day and keeps a sliver visible', () => {
    expect(clipToDay(DAY - 7_200_000, DAY - 3_600_000, DAY)).toBeNull();
    expect(placeBlocks([entry('s', '2026-03-02T09:00:00.000Z', '2026-03-02T09:00:30.000Z')], DAY, NOW)[0]!.width).toBe(0.35);
  });

  it('says "session" for one entry and "sessions" for two', () => {
    const one = [entry('a', '2026-03-02T09:00:00.000Z', '2026-03-02T10:30:00.000Z')];
    expect(totalLine(one, NOW)).toBe('Total: 1h 30m across 1 session');
    expect(totalLine([...one, entry('b', '2026-03-02T11:00:00.000Z', '2026-03-02T11:05:00.000Z')], NOW)).toBe('Total: 1h 35m across 2 sessions');
  });

  it('anchors hover text inside the bar near its ends', () => {
    expect([hoverAnchor(5), hoverAnchor(50), hoverAnchor(95)]).toEqual(['left', 'centre', 'right']);
  });
});
