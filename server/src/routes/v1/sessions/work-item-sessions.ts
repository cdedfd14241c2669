import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { limitFrom, params, query, queryInt } from '../schemas.js';

const listing = { params: params('id'), querystring: query({ limit: queryInt }) };
type Listing = { Params: { id: string }; Querystring: { limit?: string } };

/** The sessions every member logged on a task or a project, newest first, masked as the caller may see them. */
export async function workItemSessionRoutes(app: FastifyInstance): Promise<void> {
  const { workItemSessionsService: service } = app.services;

  app.get<Listing>('/tasks/:id/sessions', { schema: listing }, async (request) => {
    const { member, workspace } = membershipOf(request);
    return { data: service.ofTask(member, workspace, request.params.id, limitFrom(request.query.limit, 10, 50)) };
  });

  app.get<Listing>('/projects/:id/sessions', { schema: listing }, async (request) => {
    const { member, workspace } = membershipOf(request);
    return { data: service.ofProject(member, workspace, request.params.id, limitFrom(request.query.limit, 10, 50)) };
  });
}
