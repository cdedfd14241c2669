import { useEffect, useMemo, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { addDays, dateInZone, userZone, zoneMidnightMs } from '../../core/dates/local-dates';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { Badge, type Tone } from '../../core/ui/badge';
import { Button, IconButton } from '../../core/ui/button';
import { EmptyState } from '../../core/ui/empty-state';
import { TextInput } from '../../core/ui/field';
import { ChevronLeft, ChevronRight } from '../../core/ui/icons';
import { clipToDay, entryMinutes, hoverAnchor, placeBlocks, totalLine, type TimelineEntry } from './timeline-geometry';
import './timeline-page.css';

interface ActivitySpan {
  status: string;
  started_at: string;
  ended_at: string;
}

const STATE_TONES: Record<string, Tone> = { active: 'success', paused: 'warning', enriched: 'info' };
const AXIS = ['12 AM', '6 AM', '12 PM', '6 PM', '12 AM'];

/** One day of tracked work, hour by hour, all in the user's time zone. */
export function TimelinePage() {
  const { user } = useAuth();
  const navigate = useWorkspaceNavigate();
  const zone = userZone(user?.timezone);
  const today = dateInZone(Date.now(), zone);
  const [day, setDay] = useState(today);
  const [entries, setEntries] = useState<TimelineEntry[]>([]);
  const [activity, setActivity] = useState<ActivitySpan[]>([]);
  const [loading, setLoading] = useState(true);
  const [hovered, setHovered] = useState<string | null>(null);
  const now = Date.now();
  const dayStart = zoneMidnightMs(day, zone);

  useEffect(() => {
    let current = true;
    setLoading(true);
    apiClient
      .get<{ data: TimelineEntry[]; activity?: ActivitySpan[] }>(`/timeline?date=${day}`, { silent: true })
      .then((reply) => {
        if (!current) return;
        setEntries(reply.data);
        setActivity(reply.activity ?? []);
      })
      .catch(() => {
        if (!current) return;
        setEntries([]);
        setActivity([]);
      })
      .finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
  }, [day]);

  const time = (ms: number, seconds = false) =>
    new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit', ...(seconds ? { second: '2-digit' } : {}), hour12: false, timeZone: zone }).format(ms);
  const blocks = useMemo(() => placeBlocks(entries, dayStart, now), [entries, dayStart, now]);
  const hoveredEntry = entries.find((e) => e.entry_id === hovered) ?? null;
  const hoveredBlock = blocks.find((b) => b.entry.entry_id === hovered) ?? null;
  const overlapsHovered = (span: ActivitySpan) =>
    hoveredEntry !== null && Date.parse(span.started_at) < (hoveredEntry.ended_at ? Date.parse(hoveredEntry.ended_at) : now) && Date.parse(span.ended_at) > Date.parse(hoveredEntry.started_at);
  const spanTitle = (span: ActivitySpan) => {
    const start = Date.parse(span.started_at);
    const end = Date.parse(span.ended_at);
    const sameMinute = Math.floor(start / 60_000) === Math.floor(end / 60_000);
    return `${span.status} · ${time(start, sameMinute)} – ${time(end, sameMinute)}`;
  };

  return (
    <div className="timeline-page">
      <header className="timeline-page__header">
        <div>
          <h1>Timeline</h1>
          <p>Your tracked days, hour by hour.</p>
        </div>
        <div className="timeline-page__nav">
          <IconButton label="Previous day" icon={ChevronLeft} tone="secondary" size="sm" onClick={() => setDay(addDays(day, -1))} />
          <TextInput type="date" size="sm" aria-label="Day" value={day} onChange={(e) => e.target.value && setDay(e.target.value)} />
          <IconButton label="Next day" icon={ChevronRight} tone="secondary" size="sm" onClick={() => setDay(addDays(day, 1))} />
          <Button size="sm" tone="ghost" onClick={() => setDay(today)}>Today</Button>
        </div>
      </header>
      {loading ? (
        <p role="status">Loading...</p>
      ) : (
        <>
          <div className="timeline-page__bars">
            <span className="timeline-page__label">Sessions</span>
            <div className="timeline-page__bar">
              {blocks.map((block) => {
                const colour = block.entry.project_color || 'var(--moss)';
                const active = block.entry.entry_id === hovered;
                return (
                  <button
                    key={block.entry.entry_id}
                    type="button"
                    className="timeline-page__block"
                    aria-label={`${block.entry.intent_text || 'Session'}, ${entryMinutes(block.entry, now)} minutes`}
                    style={{
                      left: `${block.left}%`, width: `${block.width}%`, background: colour, opacity: active ? 1 : 0.85, zIndex: active ? 2 : 1,
                      boxShadow: active ? `0 0 0 2px var(--surface), 0 0 0 4px ${colour}` : undefined,
                      borderTopLeftRadius: block.roundLeft ? 4 : 0, borderBottomLeftRadius: block.roundLeft ? 4 : 0,
                      borderTopRightRadius: block.roundRight ? 4 : 0, borderBottomRightRadius: block.roundRight ? 4 : 0,
                    }}
                    onMouseEnter={() => setHovered(block.entry.entry_id)}
                    onMouseLeave={() => setHovered(null)}
                    onFocus={() => setHovered(block.entry.entry_id)}
                    onBlur={() => setHovered(null)}
                    onClick={() => navigate(`/sessions/${block.entry.session_id}`)}
                  />
                );
              })}
              {hoveredBlock && hoveredEntry && (
                <span className={`timeline-page__hover timeline-page__hover--${hoverAnchor(hoveredBlock.left + hoveredBlock.width / 2)}`} style={{ left: `${hoveredBlock.left + hoveredBlock.width / 2}%` }}>
                  {`${hoveredEntry.intent_text || 'Session'} · ${time(Date.parse(hoveredEntry.started_at))} – ${hoveredEntry.ended_at ? time(Date.parse(hoveredEntry.ended_at)) : 'now'} · ${entryMinutes(hoveredEntry, now)}m`}
                </span>
              )}
            </div>
            <span className="timeline-page__label">Activity</span>
            <div className="timeline-page__bar timeline-page__bar--thin">
              {activity.map((span, index) => {
                const clip = clipToDay(Date.parse(span.started_at), Date.parse(span.ended_at), dayStart);
                if (!clip) return null;
                const base = span.status === 'active' ? 0.7 : 0.5;
                return (
                  <span
                    key={index}
                    className="timeline-page__span"
                    title={spanTitle(span)}
                    style={{ left: `${clip.left}%`, width: `${clip.width}%`, background: span.status === 'active' ? 'var(--moss)' : 'var(--border)', opacity: overlapsHovered(span) ? 1 : base }}
                  />
                );
              })}
            </div>
            <span />
            <div className="timeline-page__axis" aria-hidden="true">{AXIS.map((label, i) => <span key={i}>{label}</span>)}</div>
          </div>
          <p className="timeline-page__total">{totalLine(entries, now)}</p>
          {entries.length === 0 ? (
            <EmptyState title="No activity recorded">Start a session to see it on your timeline.</EmptyState>
          ) : (
            <ul className="timeline-page__list">
              {entries.map((entry) => (
                <li
                  key={entry.entry_id}
                  className={`timeline-page__card${entry.entry_id === hovered ? ' timeline-page__card--on' : ''}`}
                  onMouseEnter={() => setHovered(entry.entry_id)}
                  onMouseLeave={() => setHovered(null)}
                >
                  <span className="timeline-page__dot" style={{ background: entry.project_color || 'var(--silver)' }} aria-hidden="true" />
                  <WorkspaceLink to={`/sessions/${entry.session_id}`}>{entry.intent_text}</WorkspaceLink>
                  {entry.project_name && <span className="timeline-page__project" style={{ background: entry.project_color ? `${entry.project_color}22` : 'var(--track)' }}>{entry.project_name}</span>}
                  <Badge tone={STATE_TONES[entry.state] ?? 'neutral'}>{entry.state}</Badge>
                  <span className="timeline-page__muted">{time(Date.parse(entry.started_at))} – {entry.ended_at ? time(Date.parse(entry.ended_at)) : 'now'}</span>
                  <span className="timeline-page__muted">{entryMinutes(entry, now)} min</span>
                  {entry.user_tags?.map((tag) => <span key={tag} className="timeline-page__muted">#{tag}</span>)}
                </li>
              ))}
            </ul>
          )}
        </>
      )}
    </div>
  );
}
