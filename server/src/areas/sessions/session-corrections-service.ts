import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { badRequest, forbidden, found } from '../../infra/errors.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { SessionCorrectionsRepository } from './session-corrections-repository.js';
import type { SessionRow, SessionsRepository } from './sessions-repository.js';

/** Longest span a corrected session may have. */
export const SESSION_CAP_MIN = 720;
/** Clock drift allowed before a time counts as in the future. */
const FUTURE_SLACK_MS = 60_000;

export interface TimesRequest {
  started_at?: string;
  ended_at?: string;
  edit_reason?: string | null;
  auto_trim_overlap?: boolean;
}

export interface TimesResult {
  session: SessionRow;
  trimmed: number;
  archived: number;
}

const minutesBetween = (from: number, to: number) => Math.round((to - from) / 60_000);

/** Corrections of tracked sessions by their owner: times (with neighbours trimmed on request), review marks, deletion. */
export class SessionCorrectionsService {
  constructor(private readonly deps: { db: Db; clock: Clock; sessions: SessionsRepository; corrections: SessionCorrectionsRepository }) {}

  private own(member: MemberRow, sessionId: string): SessionRow {
    const session = found(this.deps.sessions.find(member.workspace_id, sessionId), 'Session');
    if (session.actor_id !== member.actor_id) throw forbidden("Only the session's owner can change it");
    return session;
  }

  setTimes(member: MemberRow, sessionId: string, request: TimesRequest): TimesResult {
    const session = this.own(member, sessionId);
    const nowMs = this.deps.clock.now();
    const now = isoAt(nowMs);
    const running = session.closed_at === null;
    if (running && request.ended_at !== undefined) throw badRequest('This session is still running — close it via the Stop button to set an end time.');
    const start = request.started_at !== undefined ? Date.parse(request.started_at) : Date.parse(session.started_at);
    const end = request.ended_at !== undefined ? Date.parse(request.ended_at) : running ? nowMs : Date.parse(session.closed_at!);
    if (start > nowMs + FUTURE_SLACK_MS) throw badRequest('Start cannot be in the future.');
    if (running && minutesBetween(start, nowMs) > SESSION_CAP_MIN) throw badRequest('Duration would exceed 12h cap.');
    if (!running) {
      if (end <= start) throw badRequest('End must be after start.');
      if ((end - start) / 60_000 > SESSION_CAP_MIN) throw badRequest('Duration exceeds 12h cap.');
      if (end > nowMs + FUTURE_SLACK_MS) throw badRequest('End cannot be in the future.');
    }
    const { db, corrections } = this.deps;
    return db.transaction(() => {
      let trimmed = 0;
      let archived = 0;
      if (request.auto_trim_overlap) {
        for (const neighbour of corrections.overlapping(member.actor_id, sessionId, isoAt(start), isoAt(end), now)) {
          const neighbourStart = Date.parse(neighbour.started_at);
          const neighbourEnd = neighbour.closed_at ? Date.parse(neighbour.closed_at) : nowMs;
          if (neighbourStart >= start && neighbourEnd <= end) {
            corrections.archive(neighbour.session_id, now);
            archived += 1;
          } else if (neighbourStart < start && neighbour.closed_at) {
            corrections.setTimes(neighbour.session_id, neighbour.started_at, isoAt(start), minutesBetween(neighbourStart, start), now);
            trimmed += 1;
          } else if (neighbourStart >= start) {
            const closedMin = neighbour.closed_at ? minutesBetween(end, neighbourEnd) : null;
            corrections.setTimes(neighbour.session_id, isoAt(end), neighbour.closed_at, closedMin, now);
            trimmed += 1;
          }
        }
      }
      corrections.setTimes(session.session_id, isoAt(start), running ? null : isoAt(end), running ? session.actual_duration_min : minutesBetween(start, end), now);
      return { session: this.deps.sessions.find(member.workspace_id, sessionId)!, trimmed, archived };
    })();
  }

  review(member: MemberRow, sessionId: string, note: string | null | undefined): SessionRow {
    const session = this.own(member, sessionId);
    const trimmed = note?.trim() ? note.trim() : null;
    this.deps.corrections.markReviewed(session.session_id, trimmed, isoAt(this.deps.clock.now()));
    return this.deps.sessions.find(member.workspace_id, sessionId)!;
  }

  remove(member: MemberRow, sessionId: string): void {
    const session = this.own(member, sessionId);
    this.deps.corrections.remove(session.session_id);
  }
}
