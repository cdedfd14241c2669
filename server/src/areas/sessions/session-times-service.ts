import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { ApiError, badRequest, forbidden, notFound } from '../../infra/errors.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import { planOverlaps, type Span } from './session-overlaps.js';
import type { PrivateRecordAudit } from '../audit/private-record-audit.js';
import type { SessionTimesRepository } from './session-times-repository.js';
import type { SessionRow, SessionsRepository } from './sessions-repository.js';

const MINUTE_MS = 60_000;
/** The longest a session may last after a manual edit. */
export const DURATION_CAP_MIN = 720;
/** Clocks drift; an edit up to a minute ahead of the server's now still counts as "now". */
const FUTURE_TOLERANCE_MS = 60_000;

export interface TimesEdit {
  started_at?: string;
  ended_at?: string;
  edit_reason?: string | null;
  auto_trim_overlap?: boolean;
}

export interface TimesEditResult {
  session: SessionRow;
  trimmed: number;
  archived: number;
}

export interface SessionTimesServiceDeps {
  db: Db;
  clock: Clock;
  sessions: SessionsRepository;
  times: SessionTimesRepository;
  audit: PrivateRecordAudit<SessionRow>;
}

const isRunning = (session: SessionRow) => session.state === 'active' || session.state === 'paused';

function instant(value: string, field: string): number {
  const ms = Date.parse(value);
  if (Number.isNaN(ms)) throw badRequest(`${field} must be a date and time`);
  return ms;
}

/** Manual corrections of a session's start and end, moving overlapping sessions of the same member aside. */
export class SessionTimesService {
  constructor(private readonly deps: SessionTimesServiceDeps) {}

  edit(member: MemberRow, sessionId: string, edit: TimesEdit): TimesEditResult {
    const { db, clock, sessions, times } = this.deps;
    const session = sessions.find(member.workspace_id, sessionId);
    if (!session || times.editState(sessionId)?.archived_at) throw notFound('Session');
    if (session.actor_id !== member.actor_id) throw forbidden("Only the session's owner can change it");
    const running = isRunning(session);
    if (running && edit.ended_at !== undefined) {
      throw badRequest('This session is still running — close it via the Stop button to set an end time.');
    }

    const now = clock.now();
    const start = edit.started_at !== undefined ? instant(edit.started_at, 'started_at') : Date.parse(session.started_at);
    const end = running ? null : edit.ended_at !== undefined ? instant(edit.ended_at, 'ended_at') : Date.parse(session.closed_at!);
    const spanChanged = edit.started_at !== undefined || edit.ended_at !== undefined;
    if (spanChanged) this.validate(start, end, now);

    const edited = { start, end: end ?? now };
    const neighbours: Span[] = spanChanged
      ? times.around(member.actor_id, sessionId, isoAt(edited.start), isoAt(edited.end)).map((row) => ({
          id: row.session_id,
          start: Date.parse(row.started_at),
          end: row.closed_at ? Date.parse(row.closed_at) : now,
          running: isRunning(row),
        }))
      : [];
    const plan = planOverlaps(edited, neighbours);
    const overlapping = plan.trim.length + plan.archive.length;
    if (overlapping > 0 && !edit.auto_trim_overlap) {
      throw new ApiError(409, 'SESSION_OVERLAP', `Overlaps ${overlapping} adjacent session${overlapping === 1 ? '' : 's'}; send auto_trim_overlap to trim them`);
    }
    if (plan.trim.some((span) => span.end <= span.start)) {
      throw new ApiError(409, 'SESSION_OVERLAP', 'This edit would cover your running session');
    }

    const nowIso = isoAt(now);
    db.transaction(() => {
      for (const id of plan.archive) times.archive(id, nowIso);
      for (const span of plan.trim) {
        const neighbour = neighbours.find((other) => other.id === span.id)!;
        const closedAt = neighbour.running ? null : isoAt(span.end);
        times.setSpan(span.id, isoAt(span.start), closedAt, closedAt ? Math.round((span.end - span.start) / MINUTE_MS) : null, nowIso);
        times.clipPauses(span.id, isoAt(span.start), closedAt);
      }
      if (spanChanged) {
        const closedAt = end === null ? null : isoAt(end);
        times.setSpan(sessionId, isoAt(start), closedAt, end === null ? session.actual_duration_min : Math.round((end - start) / MINUTE_MS), nowIso);
        times.flattenPauses(sessionId);
        times.clipPauses(sessionId, isoAt(start), closedAt);
      }
      if (edit.edit_reason !== undefined) times.setReason(sessionId, edit.edit_reason?.trim() || null, nowIso);
      this.deps.audit.updated(member, session, sessions.find(member.workspace_id, sessionId)!, ['started_at', 'closed_at', 'actual_duration_min'], nowIso);
    })();
    return { session: sessions.find(member.workspace_id, sessionId)!, trimmed: plan.trim.length, archived: plan.archive.length };
  }

  private validate(start: number, end: number | null, now: number): void {
    if (start > now + FUTURE_TOLERANCE_MS) throw badRequest('Start cannot be in the future.');
    if (end === null) {
      if (now - start > DURATION_CAP_MIN * MINUTE_MS) throw badRequest('Duration would exceed 12h cap.');
      return;
    }
    if (end <= start) throw badRequest('End must be after start.');
    if (end - start > DURATION_CAP_MIN * MINUTE_MS) throw badRequest('Duration exceeds 12h cap.');
    if (end > now + FUTURE_TOLERANCE_MS) throw badRequest('End cannot be in the future.');
  }
}
