import { type ReactNode, useMemo, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { publish } from '../../core/tab-sync/tab-sync';
import { Info } from '../../core/ui/icons';
import { formatDuration } from '../plate/plate-dates';
import { NARROW_QUERY, useMediaQuery } from '../../core/layout/use-media-query';
import {
  ESTIMATE_CHOICES,
  MEETING_COLOUR,
  PLANNED_TOTAL_COLOUR,
  type PlacedSegment,
  type StripCapacity,
  type StripItem,
  type TrackedEntry,
  clockTime,
  formatEstimate,
  layoutStrip,
  popoverPlacement,
} from './strip-layout';
import './day-strip.css';

export type DayStripProps = {
  tracked: TrackedEntry[];
  items: StripItem[];
  capacity?: StripCapacity;
  startHour: number;
  endHour: number;
  timeZone?: string;
  leading?: ReactNode;
  trailing?: ReactNode;
  onResume?: (sessionId: string, intent: string) => void;
  onStart?: (item: StripItem) => void;
  compact?: boolean;
  firstRunHint?: boolean;
};

const COLOUR_VARS: Record<string, string> = { moss: 'var(--moss)', terracotta: 'var(--terracotta)', [MEETING_COLOUR]: MEETING_COLOUR };

/** The day at a glance: tracked time, meetings and the plate's planned blocks, with what won't fit past the day. */
export function DayStrip(props: DayStripProps) {
  const { tracked, items, capacity, startHour, endHour, timeZone, leading, trailing, onResume, onStart, compact = false, firstRunHint = false } = props;
  const narrow = useMediaQuery(NARROW_QUERY);
  const [legend, setLegend] = useState(false);
  const [selected, setSelected] = useState<number | null>(null);
  const [estimating, setEstimating] = useState(false);
  // The layout takes "now" when an input changes; the strip has no timer of its own.
  const layout = useMemo(
    () => layoutStrip({ tracked, items, startHour, endHour, timeZone, compact, now: Date.now() }),
    [tracked, items, startHour, endHour, timeZone, compact],
  );
  const extended = layout.extensionHours > 0;
  const windowEndTime = clockTime(layout.windowEnd, timeZone);
  const segment: PlacedSegment | null = selected === null ? null : layout.segments[selected] ?? null;

  const close = () => {
    setSelected(null);
    setEstimating(false);
  };

  async function setEstimate(item: StripItem, minutes: number) {
    close();
    if (minutes === item.weight_min) return;
    try {
      await apiClient.patch(`/plate/${encodeURIComponent(item.plate_item_id)}`, { weight_min: minutes }, { silent: true });
      publish({ kind: 'plate:changed' });
    } catch {
      // A failed estimate change is ignored; the strip keeps its data.
    }
  }

  const placement = segment ? popoverPlacement(segment.left + segment.width / 2, narrow) : null;
  const boxStyle = placement
    ? placement.anchor === 'edge'
      ? { left: 0 }
      : placement.anchor === 'left'
        ? { left: `${segment!.left}%` }
        : placement.anchor === 'right'
          ? { right: `${100 - segment!.left - segment!.width}%` }
          : { left: `${placement.arrowPercent}%`, transform: 'translateX(-50%)' }
    : undefined;

  return (
    <div className={compact ? 'day-strip day-strip--compact' : 'day-strip'}>
      <div className="day-strip__labels">
        {leading}
        {capacity?.planned_min !== undefined && capacity?.planned_min !== null && (
          <span className="day-strip__planned">
            <span className="day-strip__planned-mark" style={{ background: PLANNED_TOTAL_COLOUR }} aria-hidden="true" />
            <strong>{formatDuration(capacity.planned_min)} planned</strong>
            {capacity.available_min !== undefined && capacity.available_min !== null && ` · ${formatDuration(capacity.available_min)} left`}
            {layout.overflowMin > 0 && <span className="day-strip__over"> · {formatDuration(layout.overflowMin)} won't fit</span>}
          </span>
        )}
        {!compact && (
          <button type="button" className="day-strip__info" title="What do the colors mean?" aria-label="What do the colors mean?" aria-expanded={legend} onClick={() => setLegend((open) => !open)}>
            <Info size={14} aria-hidden="true" />
          </button>
        )}
        <span className="day-strip__trailing">{trailing}</span>
      </div>
      <div className="day-strip__bar" onClick={(event) => event.target === event.currentTarget && close()}>
        <div className="day-strip__elapsed" style={{ width: `${layout.nowPercent}%` }} />
        {firstRunHint && layout.segments.length === 0 && <div className="day-strip__sweep" aria-hidden="true" />}
        {extended && (
          <div
            className="day-strip__zone"
            style={{ left: `${layout.windowEndPercent}%` }}
            title={layout.overflowMin > 0 ? `${formatDuration(layout.overflowMin)} won't fit before ${windowEndTime}` : `Past ${windowEndTime} — outside working hours`}
          />
        )}
        {layout.segments.map((placed, index) => (
          <button
            key={`${placed.start}-${index}`}
            type="button"
            className={[
              'day-strip__segment',
              placed.left <= 0.6 && 'day-strip__segment--round-left',
              placed.left + placed.width >= 99.4 && 'day-strip__segment--round-right',
              selected === index && 'day-strip__segment--selected',
            ].filter(Boolean).join(' ')}
            style={{ left: `${placed.left}%`, width: `${placed.width}%`, background: COLOUR_VARS[placed.colour], opacity: placed.opacity }}
            title={placed.tooltip}
            aria-label={placed.tooltip}
            onClick={() => {
              setEstimating(false);
              setSelected(selected === index ? null : index);
            }}
          />
        ))}
        {extended && <div className="day-strip__boundary" style={{ left: `${layout.windowEndPercent}%` }} />}
        {layout.residualMin > 0 && <div className="day-strip__residual" title={`+${formatDuration(layout.residualMin)} beyond the 4h shown`} />}
        <div className="day-strip__now" style={{ left: `${layout.nowPercent}%` }} />
      </div>
      {segment && (
        <div className={`day-strip__popover day-strip__popover--${placement!.anchor}`} style={boxStyle} role="dialog" aria-label="Block actions">
          {estimating && segment.target.kind === 'plate' ? (
            <div className="day-strip__estimates">
              <span>Estimate</span>
              {ESTIMATE_CHOICES.map((minutes) => {
                const item = (segment.target as { item: StripItem }).item;
                return (
                  <button key={minutes} type="button" className={minutes === item.weight_min ? 'day-strip__choice day-strip__choice--current' : 'day-strip__choice'} onClick={() => void setEstimate(item, minutes)}>
                    {formatEstimate(minutes)}
                  </button>
                );
              })}
            </div>
          ) : (
            <>
              <p className="day-strip__tooltip">{segment.tooltip}</p>
              <div className="day-strip__actions">
                {segment.target.kind === 'session' && !segment.target.live && segment.target.sessionId && onResume && (
                  <button
                    type="button"
                    aria-label="Resume this session"
                    onClick={() => {
                      const target = segment.target as { sessionId: string; intent: string };
                      close();
                      onResume(target.sessionId, target.intent);
                    }}
                  >
                    Resume — continue working on this
                  </button>
                )}
                {segment.target.kind === 'plate' && onStart && !segment.target.item.has_live_session && (
                  <button
                    type="button"
                    aria-label="Start a session on this item"
                    onClick={() => {
                      const item = (segment.target as { item: StripItem }).item;
                      close();
                      onStart(item);
                    }}
                  >
                    Start this now
                  </button>
                )}
                {segment.target.kind === 'plate' && onStart && (
                  <button type="button" onClick={() => setEstimating(true)}>
                    Change time estimate
                  </button>
                )}
                <button type="button" onClick={close}>
                  Close
                </button>
              </div>
            </>
          )}
        </div>
      )}
      <div className="day-strip__axis" aria-hidden="true">
        {layout.labels.map((label) => (
          <span
            key={`${label.hour}-${label.percent}`}
            className={label.boundary ? 'day-strip__label day-strip__label--boundary' : 'day-strip__label'}
            style={{ left: `${label.percent}%` }}
            title={label.boundary ? 'End of your working hours' : undefined}
          >
            {label.text}
          </span>
        ))}
      </div>
      {legend && !compact && (
        <ul className="day-strip__legend">
          <li><span className="day-strip__key" style={{ background: 'var(--moss)' }} /> focus (solid = tracked)</li>
          <li><span className="day-strip__key" style={{ background: 'var(--moss)', opacity: 0.35 }} /> planned</li>
          <li><span className="day-strip__key" style={{ background: MEETING_COLOUR }} /> meetings</li>
          <li><span className="day-strip__key" style={{ background: 'var(--border)' }} /> untracked</li>
          {extended && <li><span className="day-strip__key day-strip__key--zone" /> past {windowEndTime}</li>}
        </ul>
      )}
    </div>
  );
}
