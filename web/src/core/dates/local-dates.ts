// Calendar days (YYYY-MM-DD) in a named time zone: the user's zone from their record, else the device's.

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

export function deviceZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

/** The zone a user's days are counted in: their record's zone when it is a known one, else the device's. */
export function userZone(timezone: string | null | undefined): string {
  if (timezone) {
    try {
      formatterFor(timezone);
      return timezone;
    } catch {
      // an unknown name falls back to the device
    }
  }
  return deviceZone();
}

function wallParts(ms: number, timeZone: string) {
  const values = Object.fromEntries(formatterFor(timeZone).formatToParts(new Date(ms)).map((part) => [part.type, part.value]));
  return {
    date: `${values.year}-${values.month}-${values.day}`,
    wallMs: Date.UTC(Number(values.year), Number(values.month) - 1, Number(values.day), Number(values.hour), Number(values.minute), Number(values.second)),
  };
}

/** YYYY-MM-DD of the instant in the zone. */
export function dateInZone(ms: number, timeZone: string): string {
  return wallParts(ms, timeZone).date;
}

/** The instant the local day begins (the first instant of the day across a DST change). */
export function zoneMidnightMs(date: string, timeZone: string): number {
  const wall = Date.parse(`${date}T00:00:00.000Z`);
  const offsetAt = (ms: number) => wallParts(ms, timeZone).wallMs - Math.floor(ms / 1000) * 1000;
  const guess = wall - offsetAt(wall);
  return wall - offsetAt(guess);
}

/** Minutes since local midnight at the instant. */
export function minuteOfDayInZone(ms: number, timeZone: string): number {
  const { wallMs } = wallParts(ms, timeZone);
  return Math.floor((wallMs % 86_400_000) / 60_000);
}

/** The calendar day `days` after `date` (negative for earlier); calendar arithmetic, no zone involved. */
export function addDays(date: string, days: number): string {
  const [year, month, day] = date.split('-').map(Number);
  return new Date(Date.UTC(year!, month! - 1, day! + days)).toISOString().slice(0, 10);
}

/** Monday of the week holding `date`. */
export function mondayOf(date: string): string {
  const weekday = new Date(`${date}T00:00:00.000Z`).getUTCDay();
  return addDays(date, -((weekday + 6) % 7));
}

export function isDate(text: string | null | undefined): text is string {
  return typeof text === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(text) && !Number.isNaN(Date.parse(`${text}T00:00:00.000Z`));
}
