import { useCallback, useEffect, useMemo, useState } from 'react';
import { useAuth } from '../../core/auth/auth-provider';
import { useSearchParamsAhead } from '../../core/routing/use-search-params-ahead';
import { dateInZone, userZone } from '../../core/dates/local-dates';
import { Button } from '../../core/ui/button';
import { Checkbox } from '../../core/ui/checkbox';
import { EmptyState } from '../../core/ui/empty-state';
import { Skeleton } from '../../core/ui/skeleton';
import { BulkActionsBar } from './bulk-actions-bar';
import { DayTimelineView } from './day-timeline-view';
import { SessionsList, type ListedRow, type RowText } from './sessions-list';
import { reviewFlag, sessionDurationMin, type ListedSession, type WorkingHours } from './session-rules';
import { fetchGoals, fetchProjects, fetchTaskTitle, type NamedChoice } from './sessions-page-api';
import { SessionsFilterBar } from './sessions-filter-bar';
import { useSessionsListing } from './use-sessions-listing';
import './sessions-page.css';

const FILTER_KEYS = ['state', 'goal_id', 'goal_selection', 'project_id', 'project_selection', 'no_goal', 'no_project', 'min_duration_min', 'max_duration_min', 'needs_review', 'tag', 'work_type', 'source', 'task_id', 'actor_id', 'range'];

function workingHoursOf(user: Record<string, unknown> | null): WorkingHours | null {
  const start = user?.working_hours_start;
  const end = user?.working_hours_end;
  return typeof start === 'string' && typeof end === 'string' && start && end ? { start, end } : null;
}

/** Sessions: filter, review and adjust tracked time. */
export function SessionsPage() {
  const { user } = useAuth();
  // A change of filters draws the page at once; the listing for them starts without waiting for the router.
  const [params, setParams] = useSearchParamsAhead();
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

  const goalTitles = useMemo(() => new Map(goals.map((g) => [g.id, g.label])), [goals]);
  const rows = useMemo(
    () => listing.sessions.map((session): ListedRow => ({
      session,
      minutes: sessionDurationMin(session, now),
      goalTitle: session.goal?.title ?? (session.goal_id ? goalTitles.get(session.goal_id) ?? null : null),
    })),
    // `now` moves every render; the rows follow the list and the goals.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [listing.sessions, goalTitles],
  );
  // A row's times and review flag read the zone's calendar, which is slow: they are worked out for the rows drawn
  // only, once per session, and again when the user's zone or working hours change.
  const describe = useMemo(() => {
    const time = new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit', hour12: false, timeZone: zone });
    const day = new Intl.DateTimeFormat(undefined, { weekday: 'short', month: 'short', day: 'numeric', timeZone: zone });
    const described = new WeakMap<ListedSession, RowText>();
    return (session: ListedSession) => {
      let text = described.get(session);
      if (!text) {
        const started = Date.parse(session.started_at);
        text = {
          flag: reviewFlag(session, Date.now(), workingHours, zone),
          timeText: `${day.format(started)} · ${time.format(started)}–${session.closed_at ? time.format(Date.parse(session.closed_at)) : '—'}`,
        };
        described.set(session, text);
      }
      return text;
    };
    // The working hours are read afresh every render; they matter only by their two times.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [workingHours?.start, workingHours?.end, zone]);
  const selectedIds = useMemo(() => new Set(selected), [selected]);
  const select = useCallback((sessionId: string, on: boolean) => setSelected((ids) => (on ? [...ids, sessionId] : ids.filter((id) => id !== sessionId))), []);

  const { preload } = listing;
  // Stable, so the memoised filter bar is not drawn again when the answer arrives. The new answer is asked for
  // now, not after the page has redrawn for the new address.
  const change = useCallback((next: URLSearchParams) => {
    preload(next);
    setSelected((ids) => (ids.length > 0 ? [] : ids));
    setParams(next, { replace: true });
  }, [preload, setParams]);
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
            <SessionsList rows={rows} describe={describe} selected={selectedIds} onSelect={select} onReviewed={listing.replace} />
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
