/** Calendar helpers in a user's IANA time zone (UTC when none is set). */

// Building a formatter costs far more than using one, so each time zone's is kept.
const formatters = new Map<string, Intl.DateTimeFormat>();

function formatterFor(timeZone: string): Intl.DateTimeFormat {
  let formatter = formatters.get(timeZone);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat('en-CA', {
      timeZone, year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', hourCycle: 'h23',
    });
    formatters.set(timeZone, formatter);
  }
  return formatter;
}

function parts(ms: number, timeZone: string) {
  const formatter = formatterFor(timeZone);
  const values = Object.fromEntries(formatter.formatToParts(new Date(ms)).map((part) => [part.type, part.value]));
  return { date: `${values.year}-${values.month}-${values.day}`, minutes: Number(values.hour) * 60 + Number(values.minute) };
}

/** The local calendar day (YYYY-MM-DD) at the instant. */
export const localDate = (ms: number, timeZone: string) => parts(ms, timeZone).date;

/** Minutes since local midnight at the instant. */
export const localMinutesOfDay = (ms: number, timeZone: string) => parts(ms, timeZone).minutes;

/** The day `days` after the given YYYY-MM-DD day (negative for earlier). */
export function addDays(date: string, days: number): string {
  const base = Date.parse(`${date}T00:00:00.000Z`);
  return new Date(base + days * 86_400_000).toISOString().slice(0, 10);
}

/** "HH:MM" as minutes since midnight. */
export function clockMinutes(time: string): number {
  const [hours, minutes] = time.split(':').map(Number);
  return hours! * 60 + minutes!;
}
