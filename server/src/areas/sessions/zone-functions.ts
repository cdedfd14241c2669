import type { Db } from '../../infra/database.js';
import { ZoneClock } from '../../infra/zone-offsets.js';

const clocks = new Map<string, ZoneClock>();

function clockFor(timeZone: string): ZoneClock {
  let clock = clocks.get(timeZone);
  if (!clock) {
    clock = new ZoneClock(timeZone);
    clocks.set(timeZone, clock);
  }
  return clock;
}

/** The SQL function local_minute(at, zone): minutes since local midnight of an ISO instant; the zone is a bound value. */
export function registerZoneFunctions(db: Db): void {
  const options = { deterministic: true };
  db.function('local_minute', options, (at: unknown, zone: unknown) => (typeof at === 'string' ? clockFor(String(zone)).minuteOfDay(Date.parse(at)) : null));
}
