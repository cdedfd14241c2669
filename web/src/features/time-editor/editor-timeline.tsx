import { type KeyboardEvent, type PointerEvent, useRef } from 'react';
import type { Neighbour } from './editor-rules';
import { capMarker, dayLines, dragEnd, dragStart, hourTicks, panWindow, SNAP_MS, type TimeWindow } from './editor-window';

export interface EditorTimelineProps {
  window: TimeWindow;
  onWindowChange(window: TimeWindow): void;
  sessionId: string;
  start: number;
  end: number;
  running: boolean;
  neighbours: readonly Neighbour[];
  now: number;
  onStartChange(start: number): void;
  onEndChange(end: number): void;
  onPickNeighbour(sessionId: string): void;
}

const clock = (ms: number) => new Date(ms).toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' });
const hourLabel = (ms: number) => new Date(ms).toLocaleTimeString(undefined, { hour: 'numeric' });

/**
 * The editor's timeline: hour ticks, day lines, the 12-hour cap, neighbouring sessions, and the edited session
 * with a handle at each end. Handles drag on the 5-minute grid (arrow keys move them by 5 minutes); dragging the
 * track pans the window.
 */
export function EditorTimeline(props: EditorTimelineProps) {
  const { window, sessionId, start, end, running, neighbours, now } = props;
  const track = useRef<HTMLDivElement>(null);
  const span = window.end - window.start;
  const percent = (ms: number) => `${(((Math.min(Math.max(ms, window.start), window.end) - window.start) / span) * 100).toFixed(3)}%`;
  const timeAt = (clientX: number) => {
    const rect = track.current!.getBoundingClientRect();
    return window.start + ((clientX - rect.left) / rect.width) * span;
  };

  const dragHandle = (which: 'start' | 'end') => (event: PointerEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.stopPropagation();
    const target = event.currentTarget;
    target.setPointerCapture(event.pointerId);
    const move = (moveEvent: globalThis.PointerEvent) => {
      const at = timeAt(moveEvent.clientX);
      if (which === 'start') props.onStartChange(dragStart(at, end));
      else props.onEndChange(dragEnd(at, start));
    };
    const up = () => {
      target.removeEventListener('pointermove', move);
      target.removeEventListener('pointerup', up);
    };
    target.addEventListener('pointermove', move);
    target.addEventListener('pointerup', up);
  };

  const panTrack = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    const target = event.currentTarget;
    const from = event.clientX;
    const base = window;
    const width = target.getBoundingClientRect().width;
    target.setPointerCapture(event.pointerId);
    const move = (moveEvent: globalThis.PointerEvent) => props.onWindowChange(panWindow(base, -((moveEvent.clientX - from) / width) * span));
    const up = () => {
      target.removeEventListener('pointermove', move);
      target.removeEventListener('pointerup', up);
    };
    target.addEventListener('pointermove', move);
    target.addEventListener('pointerup', up);
  };

  const nudge = (which: 'start' | 'end') => (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.key === 'ArrowLeft' || event.key === 'ArrowDown' ? -SNAP_MS : event.key === 'ArrowRight' || event.key === 'ArrowUp' ? SNAP_MS : 0;
    if (step === 0) return;
    event.preventDefault();
    if (which === 'start') props.onStartChange(dragStart(start + step, end));
    else props.onEndChange(dragEnd(end + step, start));
  };

  const cap = capMarker(start, window);
  return (
    <div className="editor-timeline">
      <div className="editor-timeline__track" ref={track} onPointerDown={panTrack} data-testid="editor-track">
        {hourTicks(window).map((tick) => (
          <span key={tick.at} className={`editor-timeline__tick${tick.major ? ' editor-timeline__tick--major' : ''}`} style={{ left: percent(tick.at) }}>
            {tick.major && <span className="editor-timeline__tick-label">{hourLabel(tick.at)}</span>}
          </span>
        ))}
        {dayLines(window).map((at) => (
          <span key={at} className="editor-timeline__day" style={{ left: percent(at) }} aria-hidden="true" />
        ))}
        {cap !== null && (
          <span className="editor-timeline__cap" style={{ left: percent(cap) }}>
            cap
          </span>
        )}
        {neighbours
          .filter((other) => other.session_id !== sessionId)
          .map((other) => {
            const from = new Date(other.started_at).getTime();
            const to = other.closed_at ? new Date(other.closed_at).getTime() : now;
            if (to <= window.start || from >= window.end) return null;
            return (
              <button
                key={other.session_id}
                type="button"
                className="editor-timeline__neighbour"
                style={{ left: percent(from), width: `calc(${percent(to)} - ${percent(from)})` }}
                title={`${other.intent_text} (${clock(from)}–${clock(to)})`}
                onPointerDown={(event) => event.stopPropagation()}
                onClick={() => props.onPickNeighbour(other.session_id)}
              >
                <span className="visually-hidden">Edit “{other.intent_text}”</span>
              </button>
            );
          })}
        <div className="editor-timeline__session" style={{ left: percent(start), width: `calc(${percent(end)} - ${percent(start)})` }} />
        <div
          role="slider"
          tabIndex={0}
          aria-label="Start"
          aria-valuemin={window.start}
          aria-valuemax={end}
          aria-valuenow={start}
          aria-valuetext={clock(start)}
          className="editor-timeline__handle"
          style={{ left: percent(start) }}
          onPointerDown={dragHandle('start')}
          onKeyDown={nudge('start')}
        />
        {!running && (
          <div
            role="slider"
            tabIndex={0}
            aria-label="End"
            aria-valuemin={start}
            aria-valuemax={window.end}
            aria-valuenow={end}
            aria-valuetext={clock(end)}
            className="editor-timeline__handle"
            style={{ left: percent(end) }}
            onPointerDown={dragHandle('end')}
            onKeyDown={nudge('end')}
          />
        )}
      </div>
    </div>
  );
}
