import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { found } from '../../../infra/errors.js';
import { body, id, params } from '../schemas.js';

/** A goal's linked projects and assigned teams. */
export async function goalLinkRoutes(app: FastifyInstance): Promise<void> {
  const { goals, projects, teams, clock, teamGoalNotifier } = app.services;

  app.get<{ Params: { id: string } }>('/goals/:id/projects', { schema: { params: params('id') } }, async (request) => {
    const goal = found(goals.find(membershipOf(request).workspace.workspace_id, request.params.id), 'Goal');
    return { data: goals.projectsOf(goal.goal_id) };
  });

  app.post<{ Params: { id: string }; Body: { project_id: string } }>(
    '/goals/:id/projects',
    { schema: { params: params('id'), body: body({ project_id: id }, ['project_id']) } },
    async (request, reply) => {
      const { workspace } = membershipOf(request);
      const goal = found(goals.find(workspace.workspace_id, request.params.id), 'Goal');
      const project = found(projects.find(workspace.workspace_id, request.body.project_id), 'Project');
      goals.linkProject(goal.goal_id, project.project_id, isoAt(clock.now()));
      reply.status(201);
      return { data: goals.projectsOf(goal.goal_id) };
    },
  );

  app.delete<{ Params: { id: string; project_id: string } }>(
    '/goals/:id/projects/:project_id',
    { schema: { params: params('id', 'project_id') } },
    async (request, reply) => {
      const goal = found(goals.find(membershipOf(request).workspace.workspace_id, request.params.id), 'Goal');
      goals.unlinkProject(goal.goal_id, request.params.project_id);
      reply.status(204);
    },
  );

  app.post<{ Params: { id: string }; Body: { team_id: string } }>(
    '/goals/:id/team-assignments',
    { schema: { params: params('id'), body: body({ team_id: id }, ['team_id']) } },
    async (request, reply) => {
      const { member, workspace } = membershipOf(request);
      const goal = found(goals.find(workspace.workspace_id, request.params.id), 'Goal');
      const team = found(teams.find(workspace.workspace_id, request.body.team_id), 'Team');
      if (goals.assignTeam(goal.goal_id, team.team_id)) teamGoalNotifier.notify('team.goal_assigned', { team, goal, byActorId: member.actor_id });
      reply.status(201);
      return { data: goals.teamsOf(goal.goal_id) };
    },
  );

  app.delete<{ Params: { id: string; team_id: string } }>(
    '/goals/:id/team-assignments/:team_id',
    { schema: { params: params('id', 'team_id') } },
    async (request, reply) => {
      const goal = found(goals.find(membershipOf(request).workspace.workspace_id, request.params.id), 'Goal');
      goals.unassignTeam(goal.goal_id, request.params.team_id);
      reply.status(204);
    },
  );
}
