import type { FastifyInstance } from 'fastify';
import type { ProjectRow } from '../../../areas/work-items/projects-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest } from '../../../infra/errors.js';
import { rankedForSession } from '../ranked-for-session.js';
import { body, id, oneOf, query, str } from '../schemas.js';

export function projectRecord(project: ProjectRow) {
  return {
    project_id: project.project_id,
    name: project.name,
    color: project.color,
    client_name: null,
    billable: false,
    archived: project.archived === 1,
    default_work_mode: project.default_work_mode,
    due_date: null,
    target_date: null,
    created_at: project.created_at,
  };
}

/** The workspace's projects: listing (archived or not) and creation. */
export default async function projectRoutes(app: FastifyInstance): Promise<void> {
  const { projects, clock } = app.services;

  app.get<{ Querystring: { archived?: 'true' | 'false'; ranked_for_session?: string } }>(
    '/projects',
    { schema: { querystring: query({ archived: oneOf('true', 'false'), ranked_for_session: id }) } },
    async (request) => {
      const archived = request.query.archived === undefined ? null : request.query.archived === 'true';
      const listed = projects.list(membershipOf(request).workspace.workspace_id, archived);
      const rows = rankedForSession(request, 'project', request.query.ranked_for_session, listed, (project) => project.project_id);
      return { data: rows.map(projectRecord) };
    },
  );

  app.post<{ Body: { name: string; default_work_mode?: 'planned' | 'reactive' } }>(
    '/projects',
    { schema: { body: body({ name: str(200, 1), default_work_mode: oneOf('planned', 'reactive') }, ['name']) } },
    async (request, reply) => {
      const { member, workspace } = membershipOf(request);
      const name = request.body.name.trim();
      if (name === '') throw badRequest('Name must not be blank');
      reply.status(201);
      const project = projects.create(workspace.workspace_id, member.actor_id, name, request.body.default_work_mode ?? 'planned', isoAt(clock.now()));
      return { data: projectRecord(project) };
    },
  );
}
