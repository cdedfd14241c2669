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

/**
 * SQL functions over ISO instants in a named zone: local_day(at, zone), local_week(at, zone) (the Monday)
 * and local_minute(at, zone) (minutes since local midnight). Zone names reach them as bound values.
 */
export function registerZoneFunctions(db: Db): void {
  const options = { deterministic: true };
  db.function('local_day', options, (at: unknown, zone: unknown) => (typeof at === 'string' ? clockFor(String(zone)).day(Date.parse(at)) : null));
  db.function('local_week', options, (at: unknown, zone: unknown) => (typeof at === 'string' ? clockFor(String(zone)).weekStart(Date.parse(at)) : null));
  db.function('local_minute', options, (at: unknown, zone: unknown) => (typeof at === 'string' ? clockFor(String(zone)).minuteOfDay(Date.parse(at)) : null));
}
