import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import { badRequest, notFound } from '../../infra/errors.js';
import { clockMinutes } from '../../infra/local-time.js';
import type { UsersRepository } from '../accounts/users-repository.js';
import { dayRangeInstants, viewerZone } from '../reports/viewer-zone.js';
import type { MemberRow, WorkspaceRow, WorkspacesRepository } from '../workspaces/workspaces-repository.js';
import type { ListCursor, SessionListFilters, SessionsListingRepository } from './sessions-listing-repository.js';
import type { SessionRow, SessionState } from './sessions-repository.js';

const STATES: SessionState[] = ['active', 'paused', 'closed', 'enriched'];

/** The query keys the sessions page sends, as text. */
export interface ListingQuery {
  state?: string;
  from?: string;
  to?: string;
  goal_id?: string;
  goal_selection?: string;
  no_goal?: string;
  project_id?: string;
  project_selection?: string;
  no_project?: string;
  min_duration_min?: string;
  max_duration_min?: string;
  needs_review?: string;
  tag?: string;
  work_type?: string;
  source?: string;
  task_id?: string;
  actor_id?: string;
  limit?: string;
  offset?: string;
  cursor?: string;
}

export interface ListingPage {
  rows: SessionRow[];
  cursor: string | null;
  total: number;
  totalMinutes: number;
}

function statesFrom(value: string | undefined): SessionState[] {
  if (value === undefined) return STATES;
  const states = value.split(',').map((state) => state.trim());
  const unknown = states.find((state) => !(STATES as string[]).includes(state));
  if (unknown !== undefined) throw badRequest(`Unknown session state "${unknown}"; use ${STATES.join(', ')}`);
  return states as SessionState[];
}

const selectionFrom = (value: string | undefined, key: string): 'unset' | 'none' | undefined => {
  if (value === undefined || value === '') return undefined;
  if (value === 'unset' || value === 'none') return value;
  throw badRequest(`${key} must be "unset" or "none"`);
};

export function encodeCursor(row: SessionRow): string {
  return Buffer.from(JSON.stringify([row.started_at, row.session_id])).toString('base64url');
}

export function decodeCursor(text: string): ListCursor {
  try {
    const [startedAt, sessionId] = JSON.parse(Buffer.from(text, 'base64url').toString('utf8')) as unknown[];
    if (typeof startedAt === 'string' && typeof sessionId === 'string') return { startedAt, sessionId };
  } catch {
    // falls through to the readable refusal
  }
  throw badRequest('This cursor is not one the server gave out; reload the list');
}

/** The sessions page's listing for the caller (or a teammate named by `actor_id`). */
export class SessionsListingService {
  constructor(private readonly deps: { clock: Clock; listing: SessionsListingRepository; users: UsersRepository; workspaces: WorkspacesRepository }) {}

  list(member: MemberRow, workspace: WorkspaceRow, query: ListingQuery, limit: number): ListingPage {
    const user = this.deps.users.find(member.user_id);
    const zone = viewerZone(user, workspace);
    let actorId = member.actor_id;
    if (query.actor_id && query.actor_id !== member.actor_id) {
      const other = this.deps.workspaces.findMemberByActor(query.actor_id);
      if (!other || other.workspace_id !== member.workspace_id) throw notFound('Member');
      actorId = other.actor_id;
    }
    const range = query.from || query.to ? dayRangeInstants(query.from ?? '1970-01-01', query.to ?? '9999-12-30', zone) : null;
    const minDuration = query.min_duration_min !== undefined ? Number(query.min_duration_min) : undefined;
    const maxDuration = query.max_duration_min !== undefined ? Number(query.max_duration_min) : undefined;
    const filters: SessionListFilters = {
      actorId,
      states: statesFrom(query.state),
      startedFrom: range?.start,
      startedBefore: range?.end,
      goalId: query.goal_id || undefined,
      goalSelection: selectionFrom(query.goal_selection, 'goal_selection'),
      noGoal: query.no_goal === 'true',
      projectId: query.project_id || undefined,
      projectSelection: selectionFrom(query.project_selection, 'project_selection'),
      noProject: query.no_project === 'true',
      minDurationMin: minDuration,
      maxDurationMin: maxDuration,
      needsReview: query.needs_review === 'true',
      tag: query.tag || undefined,
      workType: query.work_type as SessionListFilters['workType'],
      source: query.source || undefined,
      taskId: query.task_id || undefined,
    };
    const hiddenFilter = filters.goalId || filters.goalSelection || filters.noGoal || filters.projectId || filters.projectSelection || filters.noProject || filters.tag || filters.workType || filters.taskId;
    filters.sharedOnly = actorId !== member.actor_id && Boolean(hiddenFilter);
    const owner = actorId === member.actor_id ? user : this.deps.users.find(this.deps.workspaces.findMemberByActor(actorId)!.user_id);
    const review = {
      now: isoAt(this.deps.clock.now()),
      timeZone: zone,
      workStartMin: clockMinutes(owner?.working_hours_start ?? '09:00'),
      workEndMin: clockMinutes(owner?.working_hours_end ?? '17:00'),
    };
    const cursor = query.cursor ? decodeCursor(query.cursor) : null;
    const rows = this.deps.listing.page(filters, review, limit, cursor, Number(query.offset ?? 0));
    const more = rows.length > limit;
    const pageRows = more ? rows.slice(0, limit) : rows;
    const totals = this.deps.listing.totals(filters, review);
    return { rows: pageRows, cursor: more ? encodeCursor(pageRows[pageRows.length - 1]!) : null, total: totals.count, totalMinutes: totals.minutes };
  }
}
