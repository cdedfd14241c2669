import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import { found } from '../../infra/errors.js';
import type { UsersRepository } from '../accounts/users-repository.js';
import type { PlateService } from '../plate/plate-service.js';
import type { DayTimelineService } from '../reports/day-timeline-service.js';
import type { MemberRow, WorkspaceRow, WorkspacesRepository } from '../workspaces/workspaces-repository.js';
import type { MemberProfileRepository, ProfileSessionRow } from './member-profile-repository.js';

/** How far back the profile lists sessions, and at most how many. */
export const PROFILE_SESSION_DAYS = 30;
export const PROFILE_SESSION_LIMIT = 100;

interface ProfileDeps {
  clock: Clock;
  users: UsersRepository;
  workspaces: WorkspacesRepository;
  plateService: PlateService;
  dayTimelineService: DayTimelineService;
  profiles: MemberProfileRepository;
}

/**
 * A session as a teammate may see it: a private ("busy") session shows only its time; when the workspace
 * does not share session details, the intent and the way to open the session are left out (project and goal stay),
 * as on the team activity.
 */
export function profileSession(row: ProfileSessionRow, ownView: boolean, detailsShared: boolean) {
  const durationMin = row.actual_duration_min ?? (row.closed_at ? Math.round((Date.parse(row.closed_at) - Date.parse(row.started_at)) / 60_000) : null);
  const masked = !ownView && row.visibility === 'busy';
  const shares = ownView || (detailsShared && !masked);
  return {
    session_id: shares ? row.session_id : null,
    intent_text: shares ? row.intent_text : null,
    masked,
    state: row.state,
    started_at: row.started_at,
    closed_at: row.closed_at,
    duration_min: durationMin,
    project_name: masked ? null : row.project_name,
    goal_title: masked ? null : row.goal_title,
  };
}

/** A member's public profile: who they are, their day today and their recent sessions, as the caller may see them. */
export class MemberProfileService {
  constructor(private readonly deps: ProfileDeps) {}

  profile(viewer: MemberRow, workspace: WorkspaceRow, actorId: string) {
    const member = found(this.deps.workspaces.findMemberInWorkspace(workspace.workspace_id, actorId), 'Member');
    const user = found(this.deps.users.find(member.user_id), 'Member');
    const ownView = member.actor_id === viewer.actor_id;
    // The day is the member's own today; the plate names it and the timeline follows.
    const plate = this.deps.plateService.overview(viewer, undefined, member);
    const tracked = this.deps.dayTimelineService.day(viewer, workspace, plate.date, member.actor_id).data;
    const since = isoAt(this.deps.clock.now() - PROFILE_SESSION_DAYS * 86_400_000);
    const detailsShared = workspace.show_session_in_activity === 1;
    return {
      actor_id: member.actor_id,
      actor_type: member.role === 'agent' ? 'agent' : 'user',
      display_name: user.display_name,
      avatar_url: user.avatar_url,
      role: member.role,
      is_active: member.is_active === 1,
      timezone: user.timezone,
      today: { date: plate.date, items: plate.today, capacity: plate.capacity, tracked },
      recent_sessions: this.deps.profiles
        .recentSessions(member.actor_id, since, PROFILE_SESSION_LIMIT)
        .map((row) => profileSession(row, ownView, detailsShared)),
    };
  }
}
