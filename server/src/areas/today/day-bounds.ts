import { addDays } from '../../infra/local-time.js';

/** The zone's offset from UTC at an instant, in milliseconds (wall clock minus UTC). */
function zoneOffsetMs(ms: number, timeZone: string): number {
  const formatter = new Intl.DateTimeFormat('en-US', {
    timeZone, hourCycle: 'h23', year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', second: '2-digit',
  });
  const v = Object.fromEntries(formatter.formatToParts(new Date(ms)).map((part) => [part.type, part.value]));
  const wall = Date.UTC(Number(v.year), Number(v.month) - 1, Number(v.day), Number(v.hour), Number(v.minute), Number(v.second));
  return wall - Math.floor(ms / 1000) * 1000;
}

/** The instant a local day (YYYY-MM-DD) begins in the zone. */
export function startOfLocalDay(date: string, timeZone: string): number {
  const utcMidnight = Date.parse(`${date}T00:00:00.000Z`);
  const guess = utcMidnight - zoneOffsetMs(utcMidnight, timeZone);
  // A second pass settles days whose offset differs from the one at UTC midnight (daylight-saving changes).
  return utcMidnight - zoneOffsetMs(guess, timeZone);
}

/** The day's [start, end) instants in the zone, as ISO text. */
export function localDayRange(date: string, timeZone: string): { from: string; to: string } {
  return {
    from: new Date(startOfLocalDay(date, timeZone)).toISOString(),
    to: new Date(startOfLocalDay(addDays(date, 1), timeZone)).toISOString(),
  };
}
