import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { found } from '../../../infra/errors.js';
import { id, limitFrom, oneOf, query, queryInt } from '../schemas.js';

/** The activity history of one record; tasks keep theirs. */
export default async function auditLogRoutes(app: FastifyInstance): Promise<void> {
  const { tasks, taskActivity } = app.services;

  app.get<{ Querystring: { entity_type: 'task'; entity_id: string; limit?: string } }>(
    '/audit-log',
    { schema: { querystring: query({ entity_type: oneOf('task'), entity_id: id, limit: queryInt }, ['entity_type', 'entity_id']) } },
    async (request) => {
      const { workspace } = membershipOf(request);
      const task = found(tasks.findByKey(workspace.workspace_id, request.query.entity_id), 'Task');
      return { data: taskActivity.list(workspace.workspace_id, task.task_id, limitFrom(request.query.limit, 20, 100)) };
    },
  );
}
