/** Instants and local calendar days in an IANA time zone, fast enough to run once per row of a report. */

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

/**
 * Converts instants to local wall-clock values with the offset cached per UTC hour (zones change offset
 * on whole UTC hours), so grouping 100,000 sessions by local day costs a map lookup each.
 */
export class ZoneClock {
  private readonly offsets = new Map<number, number>();

  constructor(readonly timeZone: string) {}

  private wallMs(ms: number): number {
    const hour = Math.floor(ms / 3_600_000);
    let offset = this.offsets.get(hour);
    if (offset === undefined) {
      offset = zoneOffsetMs(hour * 3_600_000, this.timeZone);
      this.offsets.set(hour, offset);
    }
    return ms + offset;
  }

  /** YYYY-MM-DD of the instant in the zone. */
  day(ms: number): string {
    return new Date(this.wallMs(ms)).toISOString().slice(0, 10);
  }

  /** The Monday (YYYY-MM-DD) of the local week holding the instant. */
  weekStart(ms: number): string {
    const wall = new Date(this.wallMs(ms));
    const sinceMonday = (wall.getUTCDay() + 6) % 7;
    return new Date(Date.UTC(wall.getUTCFullYear(), wall.getUTCMonth(), wall.getUTCDate() - sinceMonday)).toISOString().slice(0, 10);
  }

  /** Minutes since local midnight at the instant. */
  minuteOfDay(ms: number): number {
    const wall = this.wallMs(ms);
    return Math.floor((((wall % 86_400_000) + 86_400_000) % 86_400_000) / 60_000);
  }
}
