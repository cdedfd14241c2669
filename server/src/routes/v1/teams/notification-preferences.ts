import type { FastifyInstance } from 'fastify';
import { AUDIENCES, type Audience, TEAM_GOAL_EVENTS, type TeamGoalEvent } from '../../../areas/teams/team-goal-notifications.js';
import { requireTeamSteward } from '../../../areas/teams/team-stewards.js';
import { membershipOf } from '../../../http/authentication.js';
import { badRequest, found } from '../../../infra/errors.js';
import { body, oneOf, params } from '../schemas.js';

interface AudienceChoice {
  event_type: TeamGoalEvent;
  audience: Audience;
}

const choice = body({ event_type: oneOf(...TEAM_GOAL_EVENTS.map((event) => event.event_type)), audience: oneOf(...AUDIENCES) }, ['event_type', 'audience']);

/** Who hears about a team's goals: every member reads it; owners, admins and the team's leads change it. */
export async function teamNotificationPreferenceRoutes(app: FastifyInstance): Promise<void> {
  const { teams, teamGoalNotifier } = app.services;

  app.get<{ Params: { id: string } }>('/teams/:id/notification-preferences', { schema: { params: params('id') } }, async (request) => {
    const team = found(teams.find(membershipOf(request).workspace.workspace_id, request.params.id), 'Team');
    return { data: teamGoalNotifier.preferences(team.team_id) };
  });

  app.put<{ Params: { id: string }; Body: { preferences: AudienceChoice[] } }>(
    '/teams/:id/notification-preferences',
    { schema: { params: params('id'), body: body({ preferences: { type: 'array', maxItems: TEAM_GOAL_EVENTS.length, items: choice } }, ['preferences']) } },
    async (request) => {
      const { member, workspace } = membershipOf(request);
      const team = found(teams.find(workspace.workspace_id, request.params.id), 'Team');
      requireTeamSteward(teams, member, team.team_id, "a team's notification settings");
      const chosen = new Map<TeamGoalEvent, Audience>();
      for (const entry of request.body.preferences) {
        if (chosen.has(entry.event_type)) {
          throw badRequest(`“${TEAM_GOAL_EVENTS.find((event) => event.event_type === entry.event_type)!.label}” is listed more than once`);
        }
        chosen.set(entry.event_type, entry.audience);
      }
      return { data: teamGoalNotifier.replace(team.team_id, chosen) };
    },
  );
}
