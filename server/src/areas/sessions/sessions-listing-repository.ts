import type { Db } from '../../infra/database.js';
import { registerZoneFunctions } from './zone-functions.js';
import type { SessionRow, SessionState } from './sessions-repository.js';

/** What the sessions page may narrow a listing by; every value reaches SQL as a bound parameter. */
export interface SessionListFilters {
  actorId: string;
  states: SessionState[];
  /** Start instants, inclusive and exclusive (ISO). */
  startedFrom?: string;
  startedBefore?: string;
  goalId?: string;
  goalSelection?: 'unset' | 'none';
  noGoal?: boolean;
  projectId?: string;
  projectSelection?: 'unset' | 'none';
  noProject?: boolean;
  minDurationMin?: number;
  maxDurationMin?: number;
  needsReview?: boolean;
  tag?: string;
  workType?: 'intentional' | 'reactive';
  source?: string;
  taskId?: string;
  /** A teammate's listing: private sessions never match filters on what they hide. */
  sharedOnly?: boolean;
}

export interface ReviewContext {
  now: string;
  timeZone: string;
  /** Working hours as minutes of the day, ends included. */
  workStartMin: number;
  workEndMin: number;
}

export interface ListCursor {
  startedAt: string;
  sessionId: string;
}

/** Tracked minutes: the recorded figure, else the span to the close (or now); a closed zero counts under a minute. */
const DURATION_SQL = `(CASE
  WHEN s.actual_duration_min > 0 THEN s.actual_duration_min
  WHEN s.closed_at IS NOT NULL AND s.actual_duration_min = 0 THEN MIN(0.99, MAX(0, (julianday(s.closed_at) - julianday(s.started_at)) * 1440))
  ELSE MAX(0, (julianday(COALESCE(s.closed_at, @now)) - julianday(s.started_at)) * 1440) END)`;

const within = (column: string) => `(local_minute(${column}, @zone) BETWEEN @workStart AND @workEnd)`;

/** The review rules of the sessions page: longer than four hours, or one end alone inside the working hours. */
const NEEDS_REVIEW_SQL = `(s.reviewed_at IS NULL AND (${DURATION_SQL} > 240 OR (s.closed_at IS NOT NULL AND ${within('s.started_at')} <> ${within('s.closed_at')})))`;

/** Planned work: pinned as planned, else following the goal link (never NULL, so NOT works). */
const INTENTIONAL_SQL = `(COALESCE(s.work_mode_override, CASE WHEN s.goal_id IS NOT NULL THEN 'planned' ELSE 'reactive' END) = 'planned')`;

/** The sessions page's listing: filters, newest first, keyset pages and totals over every match. */
export class SessionsListingRepository {
  constructor(private readonly db: Db) {
    registerZoneFunctions(db);
  }

  private where(filters: SessionListFilters): { sql: string; params: Record<string, unknown> } {
    const clauses = ['s.actor_id = @actorId', 's.archived_at IS NULL', `s.state IN (${filters.states.map((_, i) => `@state${i}`).join(', ')})`];
    const params: Record<string, unknown> = { actorId: filters.actorId };
    filters.states.forEach((state, i) => (params[`state${i}`] = state));
    const add = (clause: string, values: Record<string, unknown> = {}) => {
      clauses.push(clause);
      Object.assign(params, values);
    };
    if (filters.startedFrom) add('s.started_at >= @startedFrom', { startedFrom: filters.startedFrom });
    if (filters.startedBefore) add('s.started_at < @startedBefore', { startedBefore: filters.startedBefore });
    if (filters.goalId) add('s.goal_id = @goalId', { goalId: filters.goalId });
    if (filters.goalSelection === 'none') add("s.goal_selection = 'none'");
    if (filters.goalSelection === 'unset') add("s.goal_id IS NULL AND s.goal_selection IS NULL");
    if (filters.noGoal) add('s.goal_id IS NULL');
    if (filters.projectId) add('s.project_id = @projectId', { projectId: filters.projectId });
    if (filters.projectSelection === 'none') add("s.project_selection = 'none'");
    if (filters.projectSelection === 'unset') add('s.project_id IS NULL AND s.project_selection IS NULL');
    if (filters.noProject) add('s.project_id IS NULL');
    if (filters.minDurationMin !== undefined) add(`${DURATION_SQL} >= @minDuration`, { minDuration: filters.minDurationMin });
    if (filters.maxDurationMin !== undefined) add(`${DURATION_SQL} < @maxDuration`, { maxDuration: filters.maxDurationMin });
    if (filters.needsReview) add(NEEDS_REVIEW_SQL);
    if (filters.tag) add('EXISTS (SELECT 1 FROM json_each(s.user_tags_json) WHERE json_each.value = @tag)', { tag: filters.tag });
    if (filters.workType === 'intentional') add(INTENTIONAL_SQL);
    if (filters.workType === 'reactive') add(`NOT ${INTENTIONAL_SQL}`);
    if (filters.source) add('s.source = @source', { source: filters.source });
    if (filters.taskId) add('s.task_id = @taskId', { taskId: filters.taskId });
    if (filters.sharedOnly) add("s.visibility = 'normal'");
    return { sql: clauses.join(' AND '), params };
  }

  /** One page after the cursor (newest first) and one row more, which tells whether another page follows. */
  page(filters: SessionListFilters, review: ReviewContext, limit: number, cursor: ListCursor | null, offset: number): SessionRow[] {
    const { sql, params } = this.where(filters);
    const after = cursor ? ' AND (s.started_at < @cursorStart OR (s.started_at = @cursorStart AND s.session_id < @cursorId))' : '';
    return this.db
      .prepare(`SELECT s.* FROM sessions s WHERE ${sql}${after} ORDER BY s.started_at DESC, s.session_id DESC LIMIT @limit OFFSET @offset`)
      .all({
        ...params, ...reviewParams(review), limit: limit + 1, offset,
        ...(cursor ? { cursorStart: cursor.startedAt, cursorId: cursor.sessionId } : {}),
      }) as SessionRow[];
  }

  /** How many sessions match and their tracked minutes, over every page. */
  totals(filters: SessionListFilters, review: ReviewContext): { count: number; minutes: number } {
    const { sql, params } = this.where(filters);
    const row = this.db
      .prepare(`SELECT COUNT(*) AS count, COALESCE(SUM(${DURATION_SQL}), 0) AS minutes FROM sessions s WHERE ${sql}`)
      .get({ ...params, ...reviewParams(review) }) as { count: number; minutes: number };
    return { count: row.count, minutes: Math.round(row.minutes) };
  }
}

function reviewParams(review: ReviewContext) {
  return { now: review.now, zone: review.timeZone, workStart: review.workStartMin, workEnd: review.workEndMin };
}
