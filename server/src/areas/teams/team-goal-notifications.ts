import type { Db } from '../../infra/database.js';
import type { TeamsRepository } from './teams-repository.js';

/** The goal events a team hears about, in the order the team page lists them, with their labels. */
export const TEAM_GOAL_EVENTS = [
  { event_type: 'team.goal_assigned', label: 'Goal assigned to team' },
  { event_type: 'team.goal_completed', label: 'Team goal completed' },
  { event_type: 'team.goal_at_risk', label: 'Team goal at risk' },
] as const;
export type TeamGoalEvent = (typeof TEAM_GOAL_EVENTS)[number]['event_type'];

export const AUDIENCES = ['all_members', 'leads_only'] as const;
export type Audience = (typeof AUDIENCES)[number];
const DEFAULT_AUDIENCE: Audience = 'all_members';

/** Who each team chose to hear about its goals; an event without a row goes to all members. */
export class TeamNotificationAudiencesRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      list: db.prepare('SELECT event_type, audience FROM team_notification_audiences WHERE team_id = ?'),
      clear: db.prepare('DELETE FROM team_notification_audiences WHERE team_id = ?'),
      insert: db.prepare('INSERT INTO team_notification_audiences (team_id, event_type, audience) VALUES (?, ?, ?)'),
    };
  }

  audiences(teamId: string): Map<string, Audience> {
    const rows = this.stmt.list.all(teamId) as { event_type: string; audience: Audience }[];
    return new Map(rows.map((row) => [row.event_type, row.audience]));
  }

  replace(teamId: string, audiences: ReadonlyMap<TeamGoalEvent, Audience>): void {
    this.db.transaction(() => {
      this.stmt.clear.run(teamId);
      for (const [eventType, audience] of audiences) this.stmt.insert.run(teamId, eventType, audience);
    })();
  }
}

export interface TeamGoalNotice {
  team: { team_id: string; name: string };
  goal: { goal_id: string; title: string };
  /** Who caused the event; they are not told about their own change. */
  byActorId: string;
}

const MESSAGES: Record<TeamGoalEvent, (team: string, goal: string) => string> = {
  'team.goal_assigned': (team, goal) => `“${goal}” was assigned to ${team}`,
  'team.goal_completed': (team, goal) => `${team}'s goal “${goal}” was completed`,
  'team.goal_at_risk': (team, goal) => `${team}'s goal “${goal}” is at risk`,
};

/** Tells a team about its goals, reaching all its active members or only its leads as the team chose. */
export class TeamGoalNotifier {
  constructor(
    private readonly deps: {
      teams: TeamsRepository;
      audiences: TeamNotificationAudiencesRepository;
      notify: (actorId: string, type: string, payload: Record<string, unknown>) => void;
    },
  ) {}

  preferences(teamId: string) {
    const chosen = this.deps.audiences.audiences(teamId);
    return TEAM_GOAL_EVENTS.map((event) => ({ ...event, audience: chosen.get(event.event_type) ?? DEFAULT_AUDIENCE }));
  }

  /** Stores the whole set; an event left out goes back to all members. */
  replace(teamId: string, audiences: ReadonlyMap<TeamGoalEvent, Audience>) {
    this.deps.audiences.replace(teamId, audiences);
    return this.preferences(teamId);
  }

  /** The people who hear about this event for the team. */
  recipients(teamId: string, event: TeamGoalEvent): string[] {
    const audience = this.deps.audiences.audiences(teamId).get(event) ?? DEFAULT_AUDIENCE;
    return this.deps.teams
      .roster(teamId)
      .filter((member) => member.is_active === 1 && (audience === 'all_members' || member.is_lead === 1))
      .map((member) => member.actor_id);
  }

  notify(event: TeamGoalEvent, { team, goal, byActorId }: TeamGoalNotice): void {
    const payload = { message: MESSAGES[event](team.name, goal.title), team_id: team.team_id, team_name: team.name, goal_id: goal.goal_id, goal_title: goal.title };
    for (const actorId of this.recipients(team.team_id, event)) {
      if (actorId !== byActorId) this.deps.notify(actorId, event, payload);
    }
  }
}
