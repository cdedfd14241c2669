import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button } from '../../core/ui/button';
import { Popover } from '../../core/ui/popover';
import { focusTime } from './focus-time';
import type { DayCapacity, PlateRecord } from './plate-types';

/** Focus time of the day, shown when today holds meetings, with how it is worked out. */
export function FocusTimeLine({ items, capacity, onReorganize }: { items: PlateRecord[]; capacity: DayCapacity | null; onReorganize: () => void }) {
  const focus = focusTime(items, capacity?.working_day_min);
  if (focus.meetings <= 0) return null;
  const day = capacity?.working_day_min ?? 480;
  const hours = (minutes: number) => (minutes / 60).toFixed(1);
  const start = capacity?.working_hours_start?.slice(0, 5);
  const end = capacity?.working_hours_end?.slice(0, 5);
  return (
    <Popover
      label="How this is calculated"
      trigger={
        <button type="button" className={focus.heavy ? 'plate-focus plate-focus--heavy' : 'plate-focus'}>
          {focus.text}
        </button>
      }
    >
      <div className="plate-focus__explain">
        <strong>How this is calculated</strong>
        <p>
          Working day: {hours(day)}h {start && end ? `(${start}–${end}) (from your working hours)` : '(default — no working hours set)'}
        </p>
        <p>Meetings today: {hours(focus.meetings)}h (calendar events on today’s plate)</p>
        <p>Focus time = working day − meetings = {hours(Math.max(0, day - focus.meetings))}h (never below 0)</p>
        <WorkspaceLink to="/settings/profile">Adjust working hours →</WorkspaceLink>{' '}
        <Button size="sm" tone="ghost" onClick={onReorganize}>
          Reorganize plate
        </Button>
      </div>
    </Popover>
  );
}
