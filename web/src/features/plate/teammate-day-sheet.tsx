import { type FormEvent, useCallback, useEffect, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { publish } from '../../core/tab-sync/tab-sync';
import { Button, IconButton } from '../../core/ui/button';
import { Field, TextInput } from '../../core/ui/field';
import { ChevronLeft, ChevronRight } from '../../core/ui/icons';
import { Sheet } from '../../core/ui/sheet';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import type { TrackedEntry } from '../day-strip/strip-layout';
import { addLocalDays, longDate } from './plate-dates';
import type { PlateReply } from './plate-types';
import { TeammateDayView } from './teammate-day-view';
import './plate-panel.css';

interface Teammate {
  actor_id: string;
  display_name: string;
}

interface Day {
  plate: PlateReply;
  tracked: TrackedEntry[];
}

/** A teammate's plate and timeline for a chosen day, read-only, with a box to put something on their plate. */
export function TeammateDaySheet({ teammate, onClose }: { teammate: Teammate; onClose: () => void }) {
  // null: the teammate's own today, which the first answer names.
  const [date, setDate] = useState<string | null>(null);
  const [today, setToday] = useState<string | null>(null);
  const [day, setDay] = useState<Day | null>(null);
  const [failed, setFailed] = useState(false);
  const [title, setTitle] = useState('');
  const [adding, setAdding] = useState(false);
  const name = teammate.display_name;

  const load = useCallback(async () => {
    const actor = encodeURIComponent(teammate.actor_id);
    try {
      const plate = await apiClient.get<{ data: PlateReply }>(`/plate?actor_id=${actor}${date ? `&local_date=${date}` : ''}`, { silent: true });
      const shown = plate.data.date ?? date;
      const tracked = await apiClient.get<{ data: TrackedEntry[] }>(`/timeline?actor_id=${actor}${shown ? `&date=${shown}` : ''}`, { silent: true });
      setDay({ plate: plate.data, tracked: tracked.data });
      if (!date && plate.data.date) setToday(plate.data.date);
      setFailed(false);
    } catch {
      setFailed(true);
    }
  }, [teammate.actor_id, date]);

  useEffect(() => {
    setDay(null);
    void load();
  }, [load]);

  const shownDate = date ?? today;
  const move = (days: number) => shownDate && setDate(addLocalDays(shownDate, days));

  const assign = async (event: FormEvent) => {
    event.preventDefault();
    const text = title.trim();
    if (!text) return;
    setAdding(true);
    try {
      await apiClient.post('/plate/assign', { assignee_id: teammate.actor_id, title: text, ...(shownDate && shownDate !== today ? { plate_date: shownDate } : {}) }, { silent: true });
      toast.success(`Added to ${name}'s plate.`);
      setTitle('');
      publish({ kind: 'plate:changed' });
      await load();
    } catch {
      toast.error(`Couldn't add that to ${name}'s plate`);
    } finally {
      setAdding(false);
    }
  };

  return (
    <Sheet open onOpenChange={(open) => !open && onClose()} title={`${name}'s day`} description={shownDate ? longDate(shownDate) : undefined}>
      <div className="teammate-day">
        <div className="teammate-day__nav">
          <IconButton size="sm" icon={ChevronLeft} label="Previous day" disabled={!shownDate} onClick={() => move(-1)} />
          <span>{shownDate === today ? 'Today' : shownDate ? longDate(shownDate) : ''}</span>
          <IconButton size="sm" icon={ChevronRight} label="Next day" disabled={!shownDate} onClick={() => move(1)} />
        </div>
        {failed && !day && <p role="alert">Couldn't load {name}'s day. Try again in a moment.</p>}
        {!day && !failed && (
          <LoadingRegion label={`Loading ${name}'s day`}>
            <Skeleton shape="block" height={2.5} />
            <Skeleton lines={3} />
          </LoadingRegion>
        )}
        {day && <TeammateDayView name={name} items={day.plate.today} capacity={day.plate.capacity} tracked={day.tracked} />}
        <form className="teammate-day__assign" onSubmit={(event) => void assign(event)}>
          <Field label={`Add to ${name}'s plate`}>
            <TextInput value={title} maxLength={500} onChange={(event) => setTitle(event.target.value)} placeholder="What should they pick up?" />
          </Field>
          <Button type="submit" tone="primary" loading={adding} disabled={!title.trim()}>
            Add
          </Button>
        </form>
      </div>
    </Sheet>
  );
}
