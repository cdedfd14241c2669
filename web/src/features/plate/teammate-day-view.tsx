import { DayStrip } from '../day-strip/day-strip';
import { type TrackedEntry, workingHourOf } from '../day-strip/strip-layout';
import type { DayCapacity, PlateRecord } from './plate-types';
import './plate-panel.css';

type TeammateDayViewProps = {
  name: string;
  /** The day's plate items as the server gives them to a teammate: private ones arrive masked. */
  items: PlateRecord[];
  capacity: DayCapacity | undefined;
  tracked: TrackedEntry[];
};

/** A teammate's day, read-only: the strip in their time zone and their plate, private items only counted. */
export function TeammateDayView({ name, items, capacity, tracked }: TeammateDayViewProps) {
  const visible = items.filter((item) => !item.masked);
  const hidden = items.length - visible.length;
  return (
    <>
      <DayStrip
        tracked={tracked}
        items={visible}
        timeZone={capacity?.timezone ?? undefined}
        startHour={workingHourOf(capacity?.working_hours_start, 8)}
        endHour={workingHourOf(capacity?.working_hours_end, 17)}
        compact
      />
      {visible.length === 0 && hidden === 0 ? (
        <p className="teammate-day__empty">Nothing on {name}'s plate for this day.</p>
      ) : (
        <ul className="teammate-day__items">
          {visible.map((item) => (
            <li key={item.plate_item_id} className={item.status === 'done' ? 'day-row day-row--done' : 'day-row'}>
              <span className="day-row__title">{item.title}</span>
            </li>
          ))}
        </ul>
      )}
      {hidden > 0 && <p className="teammate-day__hidden">{hidden === 1 ? '1 private item' : `${hidden} private items`}</p>}
    </>
  );
}
