import { useEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { toast } from 'sonner';
import { addDays, zoneMidnightMs } from '../../core/dates/local-dates';
import { Button, IconButton } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { TextInput } from '../../core/ui/field';
import { ChevronLeft, ChevronRight } from '../../core/ui/icons';
import {
  DAY_WIDTH_PX, PX_PER_HOUR, dayBlocks, draggedEdge, editedSpan, exceedsCap, msAtPx, overlappedNeighbour, pxAt, snappedMs,
  type DayBlock, type Edge,
} from './day-timeline';
import { patchSessionTimes } from './sessions-page-api';
import type { ListedSession } from './session-rules';

interface Drag {
  index: number;
  edge: Edge;
  ms: number;
  /** The edge's time minus the pointer's time at the grab, so the edge moves by what the pointer moves. */
  grabOffsetMs: number;
}

interface PendingAdjust {
  block: DayBlock;
  edge: Edge;
  ms: number;
  neighbour: DayBlock;
}

export interface DayTimelineViewProps {
  sessions: readonly ListedSession[];
  zone: string;
  today: string;
  onSaved(): void;
}

const isTyping = (target: EventTarget | null) =>
  target instanceof HTMLElement && (target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName));

/** One day of closed sessions as blocks whose edges can be dragged; ←/→ move by a day. */
export function DayTimelineView({ sessions, zone, today, onSaved }: DayTimelineViewProps) {
  const [day, setDay] = useState(today);
  const [drag, setDrag] = useState<Drag | null>(null);
  const [hoverMs, setHoverMs] = useState<number | null>(null);
  const [pending, setPending] = useState<PendingAdjust | null>(null);
  const [saving, setSaving] = useState(false);
  const track = useRef<HTMLDivElement>(null);
  const dayStart = zoneMidnightMs(day, zone);
  const dayEnd = zoneMidnightMs(addDays(day, 1), zone);
  const blocks = useMemo(() => dayBlocks(sessions, dayStart, dayEnd), [sessions, dayStart, dayEnd]);
  const time = (ms: number) => new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit', hour12: false, timeZone: zone }).format(ms);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (isTyping(event.target) || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
      if (event.key === 'ArrowLeft') setDay((d) => addDays(d, -1));
      if (event.key === 'ArrowRight') setDay((d) => (d < today ? addDays(d, 1) : d));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [today]);

  const pointerPx = (event: { clientX: number }) => event.clientX - (track.current?.getBoundingClientRect().left ?? 0);

  const save = async (block: DayBlock, edge: Edge, ms: number, neighbour: DayBlock | null) => {
    const iso = new Date(ms).toISOString();
    setSaving(true);
    try {
      // The server refuses an edit that overlaps unless told to trim, so the first save trims the neighbour too.
      const moved = edge === 'start' ? { started_at: iso } : { ended_at: iso };
      await patchSessionTimes(block.session.session_id, neighbour ? { ...moved, auto_trim_overlap: true } : moved);
      if (neighbour) {
        await patchSessionTimes(neighbour.session.session_id, edge === 'start' ? { ended_at: iso } : { started_at: iso });
        toast.success('Adjusted both sessions');
      } else {
        toast.success('Session times updated');
      }
    } catch {
      // the API client's toast has said why; the reload shows what was saved
    } finally {
      setSaving(false);
      setPending(null);
      onSaved();
    }
  };

  const release = () => {
    if (!drag) return;
    const block = blocks[drag.index]!;
    setDrag(null);
    const unchanged = drag.edge === 'start' ? drag.ms === block.startMs : drag.ms === block.endMs;
    if (unchanged) return;
    const neighbour = overlappedNeighbour(blocks, drag.index, drag.edge, drag.ms);
    if (neighbour) setPending({ block, edge: drag.edge, ms: drag.ms, neighbour });
    else if (exceedsCap(editedSpan(block, drag.edge, drag.ms))) toast.error('Edit would exceed the session duration cap.');
    else void save(block, drag.edge, drag.ms, null);
  };

  const confirmAdjust = () => {
    if (!pending) return;
    if (exceedsCap(editedSpan(pending.block, pending.edge, pending.ms))) {
      toast.error('Edit would exceed the session duration cap.');
      setPending(null);
      return;
    }
    void save(pending.block, pending.edge, pending.ms, pending.neighbour);
  };

  const startDrag = (index: number, edge: Edge) => (event: ReactPointerEvent) => {
    event.preventDefault();
    event.stopPropagation();
    (event.target as HTMLElement).setPointerCapture?.(event.pointerId);
    const block = blocks[index]!;
    const edgeMs = edge === 'start' ? block.startMs : block.endMs;
    setDrag({ index, edge, ms: edgeMs, grabOffsetMs: edgeMs - msAtPx(pointerPx(event), dayStart) });
  };

  const moveDrag = (event: ReactPointerEvent) => {
    const px = pointerPx(event);
    setHoverMs(snappedMs(px, dayStart));
    if (!drag) return;
    setDrag({ ...drag, ms: draggedEdge(blocks[drag.index]!, drag.edge, msAtPx(px, dayStart) + drag.grabOffsetMs, dayStart, dayEnd) });
  };

  const heading = day === today ? 'Today' : new Intl.DateTimeFormat(undefined, { dateStyle: 'full', timeZone: 'UTC' }).format(Date.parse(`${day}T12:00:00Z`));

  return (
    <section className="day-timeline" aria-labelledby="day-timeline-heading">
      <div className="day-timeline__nav">
        <IconButton label="Previous day (←)" icon={ChevronLeft} tone="secondary" size="sm" onClick={() => setDay(addDays(day, -1))} />
        <TextInput type="date" size="sm" aria-label="Day" value={day} max={today} onChange={(event) => event.target.value && event.target.value <= today && setDay(event.target.value)} />
        <IconButton label="Next day (→)" icon={ChevronRight} tone="secondary" size="sm" disabled={day >= today} onClick={() => setDay(addDays(day, 1))} />
        {day !== today && <Button size="sm" tone="ghost" onClick={() => setDay(today)}>Today</Button>}
      </div>
      <h2 id="day-timeline-heading">{heading}</h2>
      <p className="day-timeline__hint">Drag block edges to trim or extend. ←/→ to change day.</p>
      {blocks.length === 0 ? (
        <p className="day-timeline__empty">No closed sessions on this day.</p>
      ) : (
        <div className="day-timeline__scroll" tabIndex={0} role="region" aria-label="Day timeline">
          <div
            ref={track}
            className="day-timeline__track"
            style={{ width: DAY_WIDTH_PX }}
            onPointerMove={moveDrag}
            onPointerUp={release}
            onPointerLeave={() => !drag && setHoverMs(null)}
            data-testid="day-timeline-track"
          >
            {Array.from({ length: 25 }, (_, hour) => (
              <span key={hour} className="day-timeline__hour" style={{ left: hour * PX_PER_HOUR }}>{hour < 24 ? String(hour).padStart(2, '0') : ''}</span>
            ))}
            {hoverMs !== null && (
              <span className="day-timeline__marker" style={{ left: pxAt(hoverMs, dayStart) }}>{time(hoverMs)}</span>
            )}
            {blocks.map((block, index) => {
              const start = drag?.index === index && drag.edge === 'start' ? drag.ms : block.startMs;
              const end = drag?.index === index && drag.edge === 'end' ? drag.ms : block.endMs;
              const tooltip = `${block.session.intent_text} · ${time(start)}–${time(end)}`;
              return (
                <div
                  key={block.session.session_id}
                  className="day-timeline__block"
                  style={{ left: pxAt(start, dayStart), width: Math.max(2, pxAt(end, dayStart) - pxAt(start, dayStart)) }}
                  title={tooltip}
                  data-testid="day-timeline-block"
                >
                  {block.clippedStart ? (
                    <span className="day-timeline__clip" title="Session continues from a previous day — edit on that day or via the row's pencil" />
                  ) : (
                    <span role="separator" aria-orientation="vertical" className="day-timeline__edge day-timeline__edge--start" aria-label={`Drag start of ${block.session.intent_text}`} onPointerDown={startDrag(index, 'start')} />
                  )}
                  <span className="day-timeline__label">{block.session.intent_text}</span>
                  {block.clippedEnd ? (
                    <span className="day-timeline__clip day-timeline__clip--end" title="Session continues into the next day — edit on that day or via the row's pencil" />
                  ) : (
                    <span role="separator" aria-orientation="vertical" className="day-timeline__edge day-timeline__edge--end" aria-label={`Drag end of ${block.session.intent_text}`} onPointerDown={startDrag(index, 'end')} />
                  )}
                </div>
              );
            })}
          </div>
        </div>
      )}
      <Dialog
        open={pending !== null}
        onOpenChange={(open) => !open && setPending(null)}
        title="Adjust adjacent session?"
        size="sm"
        description={
          pending
            ? `The new time overlaps with a neighbouring session. Confirm to also move the neighbour's edge to ${time(pending.ms)} so the two sessions don't overlap.`
            : undefined
        }
        footer={
          <>
            <Button tone="secondary" onClick={() => setPending(null)}>Cancel</Button>
            <Button onClick={confirmAdjust} loading={saving}>Adjust both</Button>
          </>
        }
      />
    </section>
  );
}
