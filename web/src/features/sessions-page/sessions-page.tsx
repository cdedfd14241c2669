import { useVirtualizer } from '@tanstack/react-virtual';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';
import { useAuth } from '../../core/auth/auth-provider';
import { dateInZone, userZone } from '../../core/dates/local-dates';
import { Button } from '../../core/ui/button';
import { Checkbox } from '../../core/ui/checkbox';
import { EmptyState } from '../../core/ui/empty-state';
import { Skeleton } from '../../core/ui/skeleton';
import { BulkActionsBar } from './bulk-actions-bar';
import { DayTimelineView } from './day-timeline-view';
import { SessionRow } from './session-row';
import { reviewFlag, sessionDurationMin, type WorkingHours } from './session-rules';
import { fetchGoals, fetchProjects, fetchTaskTitle, type NamedChoice } from './sessions-page-api';
import { SessionsFilterBar } from './sessions-filter-bar';
import { useSessionsListing } from './use-sessions-listing';
import './sessions-page.css';

const FILTER_KEYS = ['state', 'goal_id', 'goal_selection', 'project_id', 'project_selection', 'no_goal', 'no_project', 'min_duration_min', 'max_duration_min', 'needs_review', 'tag', 'work_type', 'source', 'task_id', 'actor_id', 'range'];

/** First guess of a row's height before it is measured, and the space between rows. */
const ROW_ESTIMATE_PX = 88;
const ROW_GAP_PX = 8;

function workingHoursOf(user: Record<string, unknown> | null): WorkingHours | null {
  const start = user?.working_hours_start;
  const end = user?.working_hours_end;
  return typeof start === 'string' && typeof end === 'string' && start && end ? { start, end } : null;
}

/** Sessions: filter, review and adjust tracked time. */
export function SessionsPage() {
  const { user } = useAuth();
  const [params, setParams] = useSearchParams();
  const zone = userZone(user?.timezone);
  const now = Date.now();
  const today = dateInZone(now, zone);
  const listing = useSessionsListing(params, today);
  const [goals, setGoals] = useState<NamedChoice[]>([]);
  const [projects, setProjects] = useState<NamedChoice[]>([]);
  const [taskTitle, setTaskTitle] = useState<string | null>(null);
  const [selected, setSelected] = useState<string[]>([]);
  const workingHours = workingHoursOf(user);
  const taskId = params.get('task_id');

  useEffect(() => {
    fetchGoals().then(setGoals, () => undefined);
    fetchProjects().then(setProjects, () => undefined);
  }, []);
  useEffect(() => {
    setTaskTitle(null);
    if (taskId) fetchTaskTitle(taskId).then(setTaskTitle, () => undefined);
  }, [taskId]);

  const rows = useMemo(
    () => listing.sessions.map((session) => ({ session, minutes: sessionDurationMin(session, now), flag: reviewFlag(session, now, workingHours, zone) })),
    // `now` moves every render; the rows follow the list and the user's settings.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [listing.sessions, workingHours?.start, workingHours?.end, zone],
  );
  const scroller = useRef<HTMLDivElement>(null);
  // Only the rows in view (and a few around them) are in the page, so hundreds of sessions scroll smoothly.
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_ESTIMATE_PX,
    getItemKey: (index) => rows[index]!.session.session_id,
    gap: ROW_GAP_PX,
    overscan: 6,
  });
  const longest = rows.reduce((max, row) => Math.max(max, row.minutes), 0);
  const goalTitles = useMemo(() => new Map(goals.map((g) => [g.id, g.label])), [goals]);
  const timeOf = (iso: string) => new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit', hour12: false, timeZone: zone }).format(Date.parse(iso));
  const dayOf = (iso: string) => new Intl.DateTimeFormat(undefined, { weekday: 'short', month: 'short', day: 'numeric', timeZone: zone }).format(Date.parse(iso));

  const change = (next: URLSearchParams) => {
    setSelected([]);
    setParams(next, { replace: true });
  };
  const allSelected = selected.length > 0 && selected.length === listing.sessions.length;
  const anyFilter = FILTER_KEYS.some((key) => params.has(key));
  const afterBulk = () => {
    setSelected([]);
    listing.reload();
  };

  return (
    <div className="sessions-page">
      <header className="sessions-page__header">
        <h1>Sessions</h1>
        <p>Filter, review, and adjust tracked time.</p>
      </header>
      <SessionsFilterBar params={params} onChange={change} goals={goals} projects={projects} taskTitle={taskTitle} />
      {params.get('view') === 'timeline' ? (
        <DayTimelineView sessions={listing.sessions} zone={zone} today={today} onSaved={listing.reload} />
      ) : (
        <>
          <div className="sessions-page__listhead">
            <Checkbox
              checked={allSelected ? true : selected.length > 0 ? 'indeterminate' : false}
              onCheckedChange={(checked) => setSelected(checked ? listing.sessions.map((s) => s.session_id) : [])}
              label="Select all"
            />
            {selected.length > 0 && <Button size="sm" tone="ghost" onClick={() => setSelected([])}>Clear</Button>}
            {listing.total !== null && <span className="sessions-page__count">{listing.total} sessions</span>}
          </div>
          {selected.length > 0 && (
            <BulkActionsBar selected={selected} goals={goals} projects={projects} onClear={() => setSelected([])} onDone={afterBulk} />
          )}
          {listing.loadingFirst && listing.sessions.length === 0 ? (
            <div role="status" aria-label="Loading sessions…">
              <p className="visually-hidden">Loading sessions…</p>
              <Skeleton lines={5} height={28} />
            </div>
          ) : listing.sessions.length === 0 ? (
            anyFilter ? (
              <EmptyState title="No sessions match these filters." />
            ) : (
              <EmptyState title="Nothing here yet. A session is one stretch of work — what you're doing, and a line about what it's for.">
                Type what you're working on in the box above to start your first.
              </EmptyState>
            )
          ) : (
            <div ref={scroller} className="sessions-list__scroll" tabIndex={0} role="region" aria-label="Sessions list">
              <ul className="sessions-list" aria-label="Sessions" style={{ height: virtualizer.getTotalSize() }}>
                {virtualizer.getVirtualItems().map((item) => {
                  const { session, minutes, flag } = rows[item.index]!;
                  return (
                    <SessionRow
                      key={session.session_id}
                      place={{ index: item.index, count: rows.length, start: item.start }}
                      measureRef={virtualizer.measureElement}
                      session={session}
                      minutes={minutes}
                      longestMinutes={longest}
                      flag={flag}
                      goalTitle={session.goal?.title ?? (session.goal_id ? goalTitles.get(session.goal_id) ?? null : null)}
                      project={session.project ? { name: session.project.name } : null}
                      selected={selected.includes(session.session_id)}
                      onSelectedChange={(on) => setSelected((ids) => (on ? [...ids, session.session_id] : ids.filter((id) => id !== session.session_id)))}
                      onReviewed={listing.replace}
                      timeText={`${dayOf(session.started_at)} · ${timeOf(session.started_at)}–${session.closed_at ? timeOf(session.closed_at) : '—'}`}
                    />
                  );
                })}
              </ul>
            </div>
          )}
          {listing.hasMore && (
            <div className="sessions-page__more">
              <Button tone="secondary" onClick={listing.loadMore} loading={listing.loadingMore}>{listing.loadingMore ? 'Loading…' : 'Load more'}</Button>
            </div>
          )}
        </>
      )}
    </div>
  );
}
