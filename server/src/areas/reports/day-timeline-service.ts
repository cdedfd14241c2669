import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { notFound } from '../../infra/errors.js';
import { localDate } from '../../infra/local-time.js';
import type { UsersRepository } from '../accounts/users-repository.js';
import { timeEntries } from '../sessions/session-time.js';
import type { SessionRow, SessionsRepository } from '../sessions/sessions-repository.js';
import type { MemberRow, WorkspaceRow, WorkspacesRepository } from '../workspaces/workspaces-repository.js';
import { dayRangeInstants, viewerZone } from './viewer-zone.js';

/** A long-closed session reaches at most this far back into a day; running ones are always looked at. */
const LONGEST_CLOSED_MS = 7 * 86_400_000;

/** One local day of a member's tracked time entries, for the timeline page and the day strips. */
export class DayTimelineService {
  private readonly overlapping;

  constructor(private readonly deps: { db: Db; clock: Clock; sessions: SessionsRepository; users: UsersRepository; workspaces: WorkspacesRepository }) {
    this.overlapping = deps.db.prepare(
      `SELECT s.*, p.name AS project_name, p.color AS project_color FROM sessions s LEFT JOIN projects p ON p.project_id = s.project_id
       WHERE s.actor_id = @actorId AND s.archived_at IS NULL AND s.started_at < @end
         AND ((s.started_at >= @earliest AND COALESCE(s.closed_at, @now) > @start) OR s.state IN ('active', 'paused'))
       ORDER BY s.started_at`,
    );
  }

  /** `date` defaults to today in the viewer's zone. */
  day(member: MemberRow, workspace: WorkspaceRow, date: string | undefined, actorId: string | undefined) {
    let owner = member;
    if (actorId && actorId !== member.actor_id) {
      const other = this.deps.workspaces.findMemberByActor(actorId);
      if (!other || other.workspace_id !== member.workspace_id) throw notFound('Member');
      owner = other;
    }
    const zone = viewerZone(this.deps.users.find(member.user_id), workspace);
    const nowMs = this.deps.clock.now();
    const day = date ?? localDate(nowMs, zone);
    const { start, end } = dayRangeInstants(day, day, zone);
    const rows = this.overlapping.all({
      actorId: owner.actor_id, start, end, now: isoAt(nowMs), earliest: isoAt(Date.parse(start) - LONGEST_CLOSED_MS),
    }) as (SessionRow & { project_name: string | null; project_color: string | null })[];
    const data = rows.flatMap((session) => {
      const masked = owner.actor_id !== member.actor_id && session.visibility === 'busy';
      return timeEntries(session, this.deps.sessions.pausesOf(session.session_id), nowMs)
        .filter((entry) => entry.started_at < end && (entry.ended_at ?? isoAt(nowMs)) > start)
        .map((entry, index) => ({
          entry_id: masked ? `busy:${session.started_at}:${index}` : `${session.session_id}:${index}`,
          // A teammate's private session shows only its time: no id to open it by.
          session_id: masked ? undefined : session.session_id,
          masked,
          intent_text: masked ? 'Busy' : session.intent_text,
          started_at: entry.started_at,
          ...(entry.ended_at ? { ended_at: entry.ended_at } : {}),
          state: session.state,
          project_name: masked ? null : session.project_name,
          project_color: masked ? null : session.project_color,
          user_tags: masked ? [] : (JSON.parse(session.user_tags_json) as string[]),
        }));
    });
    // Only the latest activity beat is stored, so no detected spans can be drawn for past hours.
    return { data, activity: [] as { status: string; started_at: string; ended_at: string }[] };
  }
}
