import { useState } from 'react';
import { toast } from 'sonner';
import { Button, IconButton } from '../../core/ui/button';
import { Check, ChevronDown, ChevronRight, Circle, Trash2 } from '../../core/ui/icons';
import { futureDayLabel, longDate, shortDate } from './plate-dates';
import type { PlateDay, PlateRecord } from './plate-types';
import type { PlateStore } from './use-plate-store';

/** "Coming up" (future days) and "Earlier · past 7 days" under today's list. */
export function OtherDays({ store, onStart }: { store: PlateStore; onStart: (item: PlateRecord) => void }) {
  const [showAllFuture, setShowAllFuture] = useState(false);
  const [earlierOpen, setEarlierOpen] = useState(false);
  const { future, history, today } = store;

  const copyToToday = async (item: PlateRecord, thenStart: boolean) => {
    if (item.brought_forward_to) {
      toast.info(item.brought_forward_to === today ? 'Already on today’s plate.' : `Already brought forward to ${shortDate(item.brought_forward_to)}.`);
      return;
    }
    const result = await store.addItem({ entity_type: item.entity_type === 'calendar_event' ? 'note' : item.entity_type, entity_id: item.entity_id, title: item.title, parent_plate_item_id: item.plate_item_id });
    if (result.ok && thenStart) onStart({ ...item, plate_item_id: result.plate_item_id });
    if (!result.ok) toast.error(result.reason === 'capacity_exceeded' ? 'My Plate is full. Snooze or complete items to make room.' : result.message);
  };

  const futureRow = (item: PlateRecord) => (
    <li key={item.plate_item_id} className={item.status === 'done' ? 'day-row day-row--done' : 'day-row'}>
      <IconButton
        size="sm"
        icon={item.status === 'done' ? Check : Circle}
        label={item.status === 'done' ? `Mark “${item.title}” as not done` : `Mark “${item.title}” as done`}
        onClick={() => void (item.status === 'done' ? store.uncompleteItem(item.plate_item_id) : store.completeItem(item.plate_item_id))}
      />
      <span className="day-row__title">{item.title}</span>
      <Button size="sm" tone="ghost" title="Move to today's plate" onClick={() => void store.moveItemToDate(item.plate_item_id, today)}>
        ↰ Today
      </Button>
      <IconButton size="sm" icon={Trash2} label={`Remove “${item.title}”`} onClick={() => void store.removeItem(item.plate_item_id)} />
    </li>
  );

  const pastRow = (item: PlateRecord) => (
    <li key={item.plate_item_id} className={item.status === 'done' ? 'day-row day-row--done' : 'day-row'}>
      <span className="day-row__title">{item.title}</span>
      {item.status === 'active' &&
        (item.brought_forward_to ? (
          <span className="day-row__note" title={`Already brought forward to ${shortDate(item.brought_forward_to)}`}>
            on {shortDate(item.brought_forward_to)}
          </span>
        ) : (
          <>
            <Button size="sm" tone="ghost" title="Put this back on today's plate" onClick={() => void copyToToday(item, false)}>
              ＋ Again
            </Button>
            <Button size="sm" tone="ghost" title="Copy to today and start a session now" onClick={() => void copyToToday(item, true)}>
              ▶ Continue
            </Button>
          </>
        ))}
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
              <h4 className="plate-days__day">{futureDayLabel(day.date, today)}</h4>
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
