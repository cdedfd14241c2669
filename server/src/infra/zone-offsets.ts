/** Instants and local calendar days in an IANA time zone, cheap enough for a report's every row. */

const formatters = new Map<string, Intl.DateTimeFormat>();

function formatterFor(timeZone: string): Intl.DateTimeFormat {
  let formatter = formatters.get(timeZone);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat('en-CA', {
      timeZone, year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', second: '2-digit', hourCycle: 'h23',
    });
    formatters.set(timeZone, formatter);
  }
  return formatter;
}

/** The zone's offset from UTC at the instant, in milliseconds (positive east of Greenwich). */
export function zoneOffsetMs(ms: number, timeZone: string): number {
  const values = Object.fromEntries(formatterFor(timeZone).formatToParts(new Date(ms)).map((part) => [part.type, part.value]));
  const asUtc = Date.UTC(Number(values.year), Number(values.month) - 1, Number(values.day), Number(values.hour), Number(values.minute), Number(values.second));
  return asUtc - Math.floor(ms / 1000) * 1000;
}

/** The instant of local midnight that starts the YYYY-MM-DD day (the first instant of the day across a DST change). */
export function localMidnightMs(date: string, timeZone: string): number {
  const wall = Date.parse(`${date}T00:00:00.000Z`);
  let guess = wall - zoneOffsetMs(wall, timeZone);
  // One correction covers a guess taken on the other side of a DST change.
  guess = wall - zoneOffsetMs(guess, timeZone);
  return guess;
}

/** Whether a zone name is one Intl knows. */
export function isKnownZone(timeZone: string): boolean {
  try {
    formatterFor(timeZone);
    return true;
  } catch {
    return false;
  }
}

/** Minutes since local midnight at the instant, with the offset cached per UTC hour (zones change offset on whole UTC hours). */
export class ZoneClock {
  private readonly offsets = new Map<number, number>();

  constructor(readonly timeZone: string) {}

  minuteOfDay(ms: number): number {
    const hour = Math.floor(ms / 3_600_000);
    let offset = this.offsets.get(hour);
    if (offset === undefined) {
      offset = zoneOffsetMs(hour * 3_600_000, this.timeZone);
      this.offsets.set(hour, offset);
    }
    const wall = ms + offset;
    return Math.floor((((wall % 86_400_000) + 86_400_000) % 86_400_000) / 60_000);
  }
}

export interface OffsetSegment {
  /** The segment ends before this instant (ISO); null for the last one. */
  until: string | null;
  /** SQLite date modifier shifting UTC to the zone's wall clock, e.g. "+60 minutes". */
  modifier: string;
}

const modifierOf = (offsetMs: number) => `${offsetMs >= 0 ? '+' : '-'}${Math.abs(offsetMs / 60_000)} minutes`;

/**
 * The zone's UTC offsets over [startMs, endMs) as consecutive segments, so SQL can turn instants into local
 * days with plain date arithmetic. Offsets are probed daily and each change is pinned to its UTC hour.
 */
export function offsetSegments(startMs: number, endMs: number, timeZone: string): OffsetSegment[] {
  const hour = 3_600_000;
  const segments: OffsetSegment[] = [];
  let at = Math.floor(startMs / hour) * hour;
  let offset = zoneOffsetMs(at, timeZone);
  while (at < endMs) {
    const next = Math.min(at + 24 * hour, Math.ceil(endMs / hour) * hour);
    const nextOffset = zoneOffsetMs(next, timeZone);
    if (nextOffset !== offset) {
      let low = at;
      let high = next;
      while (high - low > hour) {
        const mid = low + Math.floor((high - low) / hour / 2) * hour;
        if (zoneOffsetMs(mid, timeZone) === offset) low = mid;
        else high = mid;
      }
      segments.push({ until: new Date(high).toISOString(), modifier: modifierOf(offset) });
      offset = nextOffset;
    }
    at = next;
  }
  segments.push({ until: null, modifier: modifierOf(offset) });
  return segments;
}
