import { useSortable } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import type { KeyboardEventHandler, MouseEvent, PointerEventHandler } from 'react';
import { IconButton } from '../../core/ui/button';
import { Check, ChevronDown, ChevronUp, Circle, GripVertical, MoreHorizontal, Play } from '../../core/ui/icons';
import { Menu, MenuItem, MenuSeparator } from '../../core/ui/menu';
import { formatDuration } from './plate-dates';
import type { PlateRecord } from './plate-types';

export const ENTITY_LABELS: Record<string, string> = {
  note: 'Note', task: 'Task', goal: 'Goal', suggestion: 'Suggestion', calendar_event: 'Meeting',
};

export interface RowActions {
  onComplete: (item: PlateRecord, event: MouseEvent<HTMLElement> | null) => void;
  onUncomplete: (item: PlateRecord) => void;
  onStart: (item: PlateRecord) => void;
  onMoveUp: (item: PlateRecord) => void;
  onMoveDown: (item: PlateRecord) => void;
  onSnooze: (item: PlateRecord, days: number) => void;
  onPickDay: (item: PlateRecord) => void;
  onTransfer: (item: PlateRecord, mode: 'send' | 'clone') => void;
  onOpenDetails: (item: PlateRecord) => void;
  onRemove: (item: PlateRecord) => void;
  onAutoResume: (item: PlateRecord, flag: boolean) => void;
  onTomorrow: (item: PlateRecord) => void;
}

type RowProps = {
  item: PlateRecord;
  actions: RowActions;
  first: boolean;
  last: boolean;
  /** Marked by the overflow suggestion. */
  suggestedTomorrow: boolean;
  flashing: boolean;
  sessionRunningOnIt: boolean;
  /** Meetings keep their place: no drag, no priority arrows. */
  pinned?: boolean;
};

/** One of today's items: done circle, title, start, priority arrows and the options menu; dragged to reorder. */
export function PlateItemRow({ item, actions, first, last, suggestedTomorrow, flashing, sessionRunningOnIt, pinned = false }: RowProps) {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({ id: item.plate_item_id, disabled: pinned });
  // dnd-kit types its listeners loosely; these are the two the row and handle take.
  const onPointerDown = listeners?.onPointerDown as PointerEventHandler<HTMLLIElement> | undefined;
  const onHandleKeyDown = listeners?.onKeyDown as KeyboardEventHandler<HTMLButtonElement> | undefined;
  const done = item.status === 'done';
  const style = { transform: CSS.Transform.toString(transform), transition };
  const meta = [
    ENTITY_LABELS[item.entity_type] ?? item.entity_type,
    item.weight_min ? `${item.weight_source === 'default' ? '~' : ''}${formatDuration(item.weight_min)}` : null,
    item.project_name ?? item.goal_title ?? null,
  ].filter(Boolean);
  const classes = ['plate-row', done && 'plate-row--done', isDragging && 'plate-row--dragging', flashing && 'plate-row--flash'].filter(Boolean).join(' ');

  return (
    // The whole row drags with the pointer; the handle carries the keyboard path (Space, arrows, Space).
    <li ref={setNodeRef} style={style} className={classes} data-plate-item={item.plate_item_id} onPointerDown={onPointerDown}>
      {!pinned && (
        <button
          type="button"
          ref={setActivatorNodeRef}
          className="plate-row__handle"
          {...attributes}
          onKeyDown={onHandleKeyDown}
          aria-roledescription="sortable"
          aria-label={`Reorder “${item.title}”`}
        >
          <GripVertical size={14} aria-hidden="true" />
        </button>
      )}
      <button
        type="button"
        className="plate-row__check"
        aria-label={done ? `Mark “${item.title}” as not done` : `Mark “${item.title}” as done`}
        title={sessionRunningOnIt ? 'Mark as done (closes the session)' : done ? 'Not done' : 'Done'}
        onPointerDown={(event) => event.stopPropagation()}
        onClick={(event) => (done ? actions.onUncomplete(item) : actions.onComplete(item, event))}
      >
        {done ? <Check size={14} aria-hidden="true" /> : <Circle size={16} aria-hidden="true" />}
      </button>
      <div className="plate-row__body">
        <button type="button" className="plate-row__title" onClick={() => actions.onOpenDetails(item)}>
          {item.title}
        </button>
        <span className="plate-row__meta">{meta.join(' · ')}</span>
      </div>
      {suggestedTomorrow && !done && (
        <button
          type="button"
          className="plate-row__tomorrow"
          title="Move to tomorrow's plate (suggested — doesn't fit today)"
          onPointerDown={(event) => event.stopPropagation()}
          onClick={() => actions.onTomorrow(item)}
        >
          → Tomorrow
        </button>
      )}
      {!done && (
        <span className="plate-row__actions" onPointerDown={(event) => event.stopPropagation()}>
          <IconButton
            size="sm"
            icon={Play}
            label={item.has_live_session ? 'Session already running for this item' : 'Start session'}
            disabled={item.has_live_session}
            onClick={() => actions.onStart(item)}
          />
          {!pinned && (
            <>
              <IconButton size="sm" icon={ChevronUp} label="Higher priority" disabled={first} onClick={() => actions.onMoveUp(item)} />
              <IconButton size="sm" icon={ChevronDown} label="Lower priority" disabled={last} onClick={() => actions.onMoveDown(item)} />
            </>
          )}
          <Menu label="Options" trigger={<IconButton size="sm" icon={MoreHorizontal} label="Options" />} align="end">
            <MenuItem onSelect={() => actions.onComplete(item, null)}>Done</MenuItem>
            <MenuItem onSelect={() => actions.onOpenDetails(item)}>Edit</MenuItem>
            {item.parked_by_session_id &&
              (item.auto_resume !== false ? (
                <MenuItem detail="Stays on your plate — Zobrin just won't restart it when the meeting ends." onSelect={() => actions.onAutoResume(item, false)}>
                  Don't resume this
                </MenuItem>
              ) : (
                <MenuItem detail="Zobrin will pick this back up when the meeting ends." onSelect={() => actions.onAutoResume(item, true)}>
                  Resume after this
                </MenuItem>
              ))}
            <MenuSeparator />
            <MenuItem onSelect={() => actions.onSnooze(item, 1)}>Tomorrow</MenuItem>
            <MenuItem onSelect={() => actions.onSnooze(item, 7)}>Next week</MenuItem>
            <MenuItem onSelect={() => actions.onPickDay(item)}>Pick a day…</MenuItem>
            <MenuSeparator />
            <MenuItem onSelect={() => actions.onTransfer(item, 'send')}>Send to…</MenuItem>
            <MenuItem onSelect={() => actions.onTransfer(item, 'clone')}>Clone to…</MenuItem>
            <MenuSeparator />
            <MenuItem tone="danger" onSelect={() => actions.onRemove(item)}>
              Remove
            </MenuItem>
          </Menu>
        </span>
      )}
    </li>
  );
}
