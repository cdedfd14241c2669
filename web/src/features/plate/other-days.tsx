import { useDraggable } from '@dnd-kit/core';
import { CSS } from '@dnd-kit/utilities';
import { type KeyboardEventHandler, type PointerEventHandler, type ReactNode, useState } from 'react';
import { Button, IconButton } from '../../core/ui/button';
import { Check, ChevronDown, ChevronRight, Circle, GripVertical, Trash2 } from '../../core/ui/icons';
import { bringToToday, OTHER_DAY_DRAG_PREFIX, type OtherDayDrag } from './bring-to-today';
import { futureDayLabel, longDate, shortDate } from './plate-dates';
import type { PlateDay, PlateRecord } from './plate-types';
import type { PlateStore } from './use-plate-store';

/** A row of another day that can be dragged onto today: by pointer from anywhere on it, by keyboard from its handle. */
function DraggableDayRow({ item, children }: { item: PlateRecord; children: ReactNode }) {
  const data: OtherDayDrag = { kind: 'other-day', item };
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, isDragging } = useDraggable({ id: `${OTHER_DAY_DRAG_PREFIX}${item.plate_item_id}`, data });
  const onPointerDown = listeners?.onPointerDown as PointerEventHandler<HTMLLIElement> | undefined;
  const onHandleKeyDown = listeners?.onKeyDown as KeyboardEventHandler<HTMLButtonElement> | undefined;
  const classes = ['day-row', item.status === 'done' && 'day-row--done', isDragging && 'day-row--dragging'].filter(Boolean).join(' ');
  return (
    <li ref={setNodeRef} style={{ transform: CSS.Translate.toString(transform) }} className={classes} data-day-item={item.plate_item_id} onPointerDown={onPointerDown}>
      <button type="button" ref={setActivatorNodeRef} className="plate-row__handle" {...attributes} onKeyDown={onHandleKeyDown} aria-label={`Drag “${item.title}” to today`}>
        <GripVertical size={14} aria-hidden="true" />
      </button>
      {children}
    </li>
  );
}

/** Buttons inside a draggable row act on click; the press must not start a drag. */
const stopDrag = { onPointerDown: (event: { stopPropagation: () => void }) => event.stopPropagation() };

/** "Coming up" (future days) and "Earlier · past 7 days" under today's list; their rows drag onto today. */
export function OtherDays({ store, onStart }: { store: PlateStore; onStart: (item: PlateRecord) => void }) {
  const [showAllFuture, setShowAllFuture] = useState(false);
  const [earlierOpen, setEarlierOpen] = useState(false);
  const { future, history } = store;

  const copyToToday = async (item: PlateRecord, thenStart: boolean) => {
    const id = await bringToToday(store, item);
    if (id && thenStart) onStart({ ...item, plate_item_id: id });
  };

  const futureRow = (item: PlateRecord) => (
    <DraggableDayRow key={item.plate_item_id} item={item}>
      <span className="day-row__buttons" {...stopDrag}>
        <IconButton
          size="sm"
          icon={item.status === 'done' ? Check : Circle}
          label={item.status === 'done' ? `Mark “${item.title}” as not done` : `Mark “${item.title}” as done`}
          onClick={() => void (item.status === 'done' ? store.uncompleteItem(item.plate_item_id) : store.completeItem(item.plate_item_id))}
        />
      </span>
      <span className="day-row__title">{item.title}</span>
      <span className="day-row__buttons" {...stopDrag}>
        <Button size="sm" tone="ghost" title="Move to today's plate" onClick={() => void bringToToday(store, item)}>
          ↰ Today
        </Button>
        <IconButton size="sm" icon={Trash2} label={`Remove “${item.title}”`} onClick={() => void store.removeItem(item.plate_item_id)} />
      </span>
    </DraggableDayRow>
  );

  const pastRow = (item: PlateRecord) =>
    item.status === 'active' ? (
      <DraggableDayRow key={item.plate_item_id} item={item}>
        <span className="day-row__title">{item.title}</span>
        {item.brought_forward_to ? (
          <span className="day-row__note" title={`Already brought forward to ${shortDate(item.brought_forward_to)}`}>
            on {shortDate(item.brought_forward_to)}
          </span>
        ) : (
          <span className="day-row__buttons" {...stopDrag}>
            <Button size="sm" tone="ghost" title="Put this back on today's plate" onClick={() => void copyToToday(item, false)}>
              ＋ Again
            </Button>
            <Button size="sm" tone="ghost" title="Copy to today and start a session now" onClick={() => void copyToToday(item, true)}>
              ▶ Continue
            </Button>
          </span>
        )}
      </DraggableDayRow>
    ) : (
      <li key={item.plate_item_id} className="day-row day-row--done">
        <span className="day-row__title">{item.title}</span>
      </li>
    );

  const visibleFuture: PlateDay[] = showAllFuture ? future : future.slice(0, 1);
  const hiddenDays = future.length - visibleFuture.length;
  const pastCount = history.reduce((sum, day) => sum + day.items.length, 0);

  return (
    <>
      {future.length > 0 && (
        <section className="plate-days" aria-labelledby="plate-coming-up">
          <h3 id="plate-coming-up" className="plate-days__heading">
            Coming up
          </h3>
          {visibleFuture.map((day) => (
            <div key={day.date}>
              <h4 className="plate-days__day">{futureDayLabel(day.date, store.today)}</h4>
              <ul className="plate-days__list">{day.items.map(futureRow)}</ul>
            </div>
          ))}
          {hiddenDays > 0 && (
            <Button size="sm" tone="ghost" onClick={() => setShowAllFuture(true)}>
              {hiddenDays === 1 ? '+1 more day' : `+${hiddenDays} more days`}
            </Button>
          )}
        </section>
      )}
      {history.length > 0 && (
        <section className="plate-days" aria-label="Earlier · past 7 days">
          <button type="button" className="plate-days__toggle" aria-expanded={earlierOpen} onClick={() => setEarlierOpen((open) => !open)}>
            {earlierOpen ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />} Earlier · past 7 days ({pastCount})
          </button>
          {earlierOpen &&
            history.map((day) => {
              const doneCount = day.items.filter((item) => item.status === 'done').length;
              return (
                <div key={day.date}>
                  <h4 className="plate-days__day">
                    {longDate(day.date)} · {doneCount} done · {day.items.length - doneCount} unfinished
                  </h4>
                  <ul className="plate-days__list">{day.items.map(pastRow)}</ul>
                </div>
              );
            })}
        </section>
      )}
    </>
  );
}
