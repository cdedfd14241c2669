import type { FastifyInstance } from 'fastify';
import { colorProblem, DESCRIPTION_MAX, handleProblem } from '../../../areas/teams/team-details.js';
import { subtreeMemberCounts, teamTree, type TeamChanges } from '../../../areas/teams/teams-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, conflict, found, notFound } from '../../../infra/errors.js';
import { body, bool, id, nullableId, nullableStr, params, str } from '../schemas.js';
import { teamNotificationPreferenceRoutes } from './notification-preferences.js';
import { isManager, requireManager } from './roles.js';

/** Teams and their members (work types and statuses: the workflows routes). */
export default async function teamsRoutes(app: FastifyInstance): Promise<void> {
  const { teams, clock } = app.services;

  app.get('/teams', { schema: {} }, async (request) => {
    const { member, workspace } = membershipOf(request);
    // Owners and admins report on every team; a lead on the teams they lead and those nested under them.
    const reportable = isManager(member) ? null : new Set(teams.subtreeOf(workspace.workspace_id, teams.ledBy(member.actor_id)));
    const all = teams.list(workspace.workspace_id);
    const members = new Map(all.map((team) => [team.team_id, teams.membersOf(team.team_id)]));
    const subtreeCounts = subtreeMemberCounts(all, (teamId) => members.get(teamId) ?? []);
    return {
      data: teamTree(all).map(({ workspace_id: _workspace, ...team }) => {
        const memberIds = members.get(team.team_id) ?? [];
        return {
          ...team, member_ids: memberIds, member_count: memberIds.length, subtree_member_count: subtreeCounts.get(team.team_id) ?? 0,
          can_report_on: reportable === null || reportable.has(team.team_id),
        };
      }),
    };
  });

  app.post<{ Body: { name: string; prefix?: string | null; parent_team_id?: string | null } }>(
    '/teams',
    { schema: { body: body({ name: str(100, 1), prefix: nullableStr(10), parent_team_id: nullableId }, ['name']) } },
    async (request, reply) => {
      const { member, workspace } = membershipOf(request);
      requireManager(member, 'create teams');
      const name = request.body.name.trim();
      if (name === '') throw badRequest('Name must not be blank');
      const parent = request.body.parent_team_id ?? null;
      if (parent && !teams.find(workspace.workspace_id, parent)) throw notFound('Parent team');
      const team = teams.create(workspace.workspace_id, name, request.body.prefix?.trim() || null, parent, isoAt(clock.now()));
      reply.status(201);
      const { workspace_id: _workspace, ...record } = team;
      return { data: record };
    },
  );

  app.get<{ Params: { id: string } }>('/teams/:id', { schema: { params: params('id') } }, async (request) => {
    const { workspace } = membershipOf(request);
    const { workspace_id: _workspace, ...team } = found(teams.find(workspace.workspace_id, request.params.id), 'Team');
    const parent = team.parent_team_id ? teams.find(workspace.workspace_id, team.parent_team_id) : null;
    return { data: { ...team, parent_name: parent?.name ?? null, member_ids: teams.membersOf(team.team_id) } };
  });

  app.patch<{ Params: { id: string }; Body: TeamChanges }>(
    '/teams/:id',
    {
      schema: {
        params: params('id'),
        body: body({ name: str(100, 1), handle: nullableStr(40), color: nullableStr(7), description: nullableStr(DESCRIPTION_MAX), parent_team_id: nullableId }),
      },
    },
    async (request) => {
      const { member, workspace } = membershipOf(request);
      requireManager(member, 'change teams');
      const team = found(teams.find(workspace.workspace_id, request.params.id), 'Team');
      const changes: TeamChanges = {};
      const input = request.body;
      if (input.name !== undefined) {
        changes.name = input.name.trim();
        if (changes.name === '') throw badRequest('Name must not be blank');
      }
      if (input.handle !== undefined) {
        const handle = input.handle?.trim() || null;
        const problem = handle === null ? null : handleProblem(handle);
        if (problem) throw badRequest(problem);
        if (handle !== null && teams.handleTaken(workspace.workspace_id, handle, team.team_id)) {
          throw conflict('TEAM_HANDLE_TAKEN', 'That handle is already in use in this workspace.');
        }
        changes.handle = handle;
      }
      if (input.color !== undefined) {
        const problem = input.color === null ? null : colorProblem(input.color);
        if (problem) throw badRequest(problem);
        changes.color = input.color?.toLowerCase() ?? null;
      }
      if (input.description !== undefined) changes.description = input.description?.trim() || null;
      if (input.parent_team_id !== undefined) {
        const parent = input.parent_team_id;
        if (parent !== null) {
          if (!teams.find(workspace.workspace_id, parent)) throw notFound('Parent team');
          // A team cannot sit under itself or under one of the teams below it.
          if (teams.subtreeOf(workspace.workspace_id, [team.team_id]).includes(parent)) {
            throw conflict('TEAM_CYCLE', 'A team cannot be placed under itself or one of its sub-teams');
          }
        }
        changes.parent_team_id = parent;
      }
      const { workspace_id: _workspace, ...record } = teams.update(workspace.workspace_id, team.team_id, changes)!;
      return { data: record };
    },
  );

  app.get<{ Params: { id: string } }>('/teams/:id/members', { schema: { params: params('id') } }, async (request) => {
    const { workspace } = membershipOf(request);
    const team = found(teams.find(workspace.workspace_id, request.params.id), 'Team');
    return { data: teams.roster(team.team_id).map((row) => ({ ...row, is_lead: row.is_lead === 1, is_active: row.is_active === 1 })) };
  });

  app.post<{ Params: { id: string }; Body: { actor_id: string; is_lead?: boolean } }>(
    '/teams/:id/members',
    { schema: { params: params('id'), body: body({ actor_id: id, is_lead: bool }, ['actor_id']) } },
    async (request) => {
      const { member, workspace } = membershipOf(request);
      requireManager(member, 'change team membership');
      const team = found(teams.find(workspace.workspace_id, request.params.id), 'Team');
      if (!teams.isWorkspaceMember(workspace.workspace_id, request.body.actor_id)) throw notFound('Member');
      teams.addMember(team.team_id, request.body.actor_id);
      if (request.body.is_lead !== undefined) teams.setLead(team.team_id, request.body.actor_id, request.body.is_lead);
      return { data: { team_id: team.team_id, member_ids: teams.membersOf(team.team_id) } };
    },
  );

  app.patch<{ Params: { id: string; actor_id: string }; Body: { is_lead: boolean } }>(
    '/teams/:id/members/:actor_id',
    { schema: { params: params('id', 'actor_id'), body: body({ is_lead: bool }, ['is_lead']) } },
    async (request) => {
      const { member, workspace } = membershipOf(request);
      requireManager(member, 'choose team leads');
      const team = found(teams.find(workspace.workspace_id, request.params.id), 'Team');
      if (!teams.setLead(team.team_id, request.params.actor_id, request.body.is_lead)) throw notFound('Team member');
      return { data: { team_id: team.team_id, actor_id: request.params.actor_id, is_lead: request.body.is_lead } };
    },
  );

  app.delete<{ Params: { id: string; actor_id: string } }>(
    '/teams/:id/members/:actor_id',
    { schema: { params: params('id', 'actor_id') } },
    async (request, reply) => {
      const { member, workspace } = membershipOf(request);
      if (member.actor_id !== request.params.actor_id) requireManager(member, 'change team membership');
      const team = found(teams.find(workspace.workspace_id, request.params.id), 'Team');
      teams.removeMember(team.team_id, request.params.actor_id);
      reply.status(204);
    },
  );

  await app.register(teamNotificationPreferenceRoutes);
}
