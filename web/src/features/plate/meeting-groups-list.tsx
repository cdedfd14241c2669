import { useState } from 'react';
import { ChevronDown, ChevronRight } from '../../core/ui/icons';
import { type MeetingGroup, meetingGroups } from './meeting-groups';
import { PlateItemRow, type RowActions } from './plate-item-row';
import type { PlateRecord } from './plate-types';

/** Today's meetings in their morning and afternoon groups; a group starts open while one of its meetings runs. */
export function MeetingGroupsList({ meetings, actions }: { meetings: PlateRecord[]; actions: RowActions }) {
  const groups = meetingGroups(meetings, Date.now());
  return (
    <>
      {groups.map((group) => (
        <MeetingGroupSection key={group.label} group={group} actions={actions} />
      ))}
    </>
  );
}

function MeetingGroupSection({ group, actions }: { group: MeetingGroup<PlateRecord>; actions: RowActions }) {
  const [open, setOpen] = useState(group.live);
  const facts = [group.span, group.next, group.summary].filter(Boolean).join(' · ');
  return (
    <section className="plate-meetings" aria-label={group.label}>
      <button type="button" className="plate-days__toggle" aria-expanded={open} onClick={() => setOpen((was) => !was)}>
        {open ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
        <strong>{group.label}</strong>
        <span className="plate-meetings__facts">{facts}</span>
      </button>
      {open && (
        <ol className="plate-list" aria-label={group.label}>
          {group.meetings.map((meeting) => (
            <PlateItemRow key={meeting.plate_item_id} item={meeting} actions={actions} first last suggestedTomorrow={false} flashing={false} sessionRunningOnIt={false} pinned />
          ))}
        </ol>
      )}
    </section>
  );
}
