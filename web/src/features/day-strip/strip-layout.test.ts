import { describe, expect, it } from 'vitest';
import { axisLabels, formatEstimate, hourToInstant, layoutStrip, popoverPlacement, type StripItem } from './strip-layout';

const at = (clock: string) => Date.parse(`2026-03-02T${clock}:00.000Z`);
const item = (id: string, weight: number, extra: Partial<StripItem> = {}): StripItem => ({
  plate_item_id: id, title: id, status: 'active', entity_type: 'note', weight_min: weight, ...extra,
});
const blocks = (layout: ReturnType<typeof layoutStrip>) =>
  layout.segments.map((segment) => [new Date(segment.start).toISOString().slice(11, 16), new Date(segment.end).toISOString().slice(11, 16), segment.target.kind === 'plate' && segment.target.over]);
const base = { tracked: [], startHour: 9, endHour: 17, timeZone: 'UTC' };

describe('layoutStrip', () => {
  it('places 90 minutes at 16:00 as a planned hour and 30 over, extending the axis by an hour to 6pm', () => {
    const layout = layoutStrip({ ...base, items: [item('a', 90)], now: at('16:00') });
    expect(blocks(layout)).toEqual([['16:00', '17:00', false], ['17:00', '17:30', true]]);
    expect(layout.overflowMin).toBe(30);
    expect(layout.extensionHours).toBe(1);
    expect(layout.labels.at(-1)!.text).toBe('6pm');
    expect(layout.labels.find((label) => label.boundary)).toMatchObject({ text: '5pm' });
  });

  it('at 20:30 places 30 minutes over, keeps 60 residual and extends the full 4 hours', () => {
    const layout = layoutStrip({ ...base, items: [item('a', 90)], now: at('20:30') });
    expect(blocks(layout)).toEqual([['20:30', '21:00', true]]);
    expect(layout.overflowMin).toBe(90);
    expect(layout.residualMin).toBe(60);
    expect(layout.extensionHours).toBe(4);
  });

  it('plans around a future meeting', () => {
    const meeting = item('m', 60, { entity_type: 'calendar_event', event_starts_at: '2026-03-02T14:00:00.000Z', event_ends_at: '2026-03-02T15:00:00.000Z' });
    const layout = layoutStrip({ ...base, items: [meeting, item('a', 120)], now: at('13:00') });
    expect(blocks(layout)).toEqual([['14:00', '15:00', false], ['13:00', '14:00', false], ['15:00', '16:00', false]]);
    expect(layout.segments[0]).toMatchObject({ colour: '#3E6B8F', opacity: 0.4 });
  });

  it('extends the axis for a meeting after the window end, by at most 4 hours', () => {
    const late = item('m', 60, { entity_type: 'calendar_event', event_starts_at: '2026-03-02T18:00:00.000Z', event_ends_at: '2026-03-02T23:30:00.000Z' });
    const layout = layoutStrip({ ...base, items: [late], now: at('10:00') });
    expect(layout.extensionHours).toBe(4);
    expect(layout.segments[0]!.colour).toBe('#3E6B8F');
  });

  it('limits the extension to 24:00 for a window ending at 22', () => {
    const layout = layoutStrip({ ...base, endHour: 22, items: [item('a', 600)], now: at('20:00') });
    expect(layout.extensionHours).toBe(2);
  });

  it('draws a running session up to now; the full form reaches now, the compact one only its segments', () => {
    const tracked = [{ session_id: 's', intent_text: 'Write', started_at: '2026-03-02T18:00:00.000Z' }];
    const full = layoutStrip({ ...base, tracked, items: [], now: at('19:10') });
    expect(full.segments[0]).toMatchObject({ tooltip: 'Write · 18:00 – now', end: at('19:10') });
    expect(full.extensionHours).toBe(3);
    const quiet = layoutStrip({ ...base, tracked: [], items: [], now: at('19:10'), compact: true });
    expect(quiet.extensionHours).toBe(0);
    expect(layoutStrip({ ...base, tracked: [], items: [], now: at('19:10') }).extensionHours).toBe(3);
  });

  it('drops slivers and widens tiny blocks to half a percent', () => {
    const tracked = [
      { intent_text: 'blink', started_at: '2026-03-02T10:00:00.000Z', ended_at: '2026-03-02T10:00:30.000Z' },
      { intent_text: 'short', started_at: '2026-03-02T11:00:00.000Z', ended_at: '2026-03-02T11:01:00.000Z' },
    ];
    const layout = layoutStrip({ ...base, tracked, items: [], now: at('12:00') });
    expect(layout.segments.map((segment) => segment.tooltip)).toEqual(['short · 11:00 – 11:01']);
    expect(layout.segments[0]!.width).toBe(0.5);
  });

  it("reads hours in the given zone's wall clock", () => {
    const now = Date.parse('2026-03-02T15:00:00.000Z');
    expect(new Date(hourToInstant(9, now, 'America/New_York')).toISOString()).toBe('2026-03-02T14:00:00.000Z');
    expect(new Date(hourToInstant(9, now, 'Asia/Kolkata')).toISOString()).toBe('2026-03-02T03:30:00.000Z');
    const layout = layoutStrip({ ...base, timeZone: 'America/New_York', items: [item('a', 60)], now });
    expect(layout.segments[0]!.tooltip).toBe('a · ~60m planned');
    expect(new Date(layout.segments[0]!.start).toISOString()).toBe('2026-03-02T15:00:00.000Z');
  });

  it('falls back to local time for an unknown zone', () => {
    const now = at('12:00');
    expect(hourToInstant(9, now, 'Not/AZone')).toBe(hourToInstant(9, now));
  });
});

describe('axisLabels', () => {
  it.each([
    [0, 24, 0, ['12am', '12pm', '6pm', '12am']],
    [9, 17, 0, ['9am', '12pm', '3pm', '5pm']],
    [9, 17, 1, ['9am', '12pm', '5pm', '6pm']],
  ])('%i–%i extended by %i read %j', (start, end, extension, texts) => {
    expect(axisLabels(start, end, extension).map((label) => label.text)).toEqual(texts);
  });
});

describe('popoverPlacement', () => {
  it.each([
    [10, false, 'left'],
    [50, false, 'centre'],
    [90, false, 'right'],
    [1, true, 'edge'],
  ])('a point at %i%% (narrow %s) anchors %s', (point, narrow, anchor) => {
    expect(popoverPlacement(point, narrow).anchor).toBe(anchor);
  });

  it('keeps the arrow between 3 and 96 percent on narrow screens', () => {
    expect(popoverPlacement(1, true).arrowPercent).toBe(3);
    expect(popoverPlacement(99, true).arrowPercent).toBe(96);
  });
});

it.each([[5, '5m'], [60, '1h'], [120, '2h'], [90, '1h30']])('an estimate of %i reads %s', (minutes, text) => {
  expect(formatEstimate(minutes)).toBe(text);
});
