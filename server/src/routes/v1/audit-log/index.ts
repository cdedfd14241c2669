import type { FastifyInstance } from 'fastify';
import { decodeCursor } from '../../../areas/audit/audit-repository.js';
import { requireManager } from '../../../areas/workspaces/workspace-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { badRequest, found } from '../../../infra/errors.js';
import { id, limitFrom, query, queryInt, str, timestamp } from '../schemas.js';

interface AuditQuery {
  entity_type?: string;
  entity_id?: string;
  action?: string;
  actor_id?: string;
  from?: string;
  cursor?: string;
  limit?: string;
}

/**
 * The audit trail. With a task's `entity_id`, that task's activity (for anyone who can see the task);
 * otherwise the workspace-wide log, filtered and paged newest first, for owners and admins only.
 */
export default async function auditLogRoutes(app: FastifyInstance): Promise<void> {
  const { tasks, taskActivity, audit } = app.services;

  app.get<{ Querystring: AuditQuery }>(
    '/audit-log',
    {
      schema: {
        querystring: query({
          entity_type: str(40, 1),
          entity_id: id,
          action: str(40, 1),
          actor_id: id,
          from: { ...timestamp, type: 'string' },
          cursor: str(200, 1),
          limit: queryInt,
        }),
      },
    },
    async (request) => {
      const { workspace, member } = membershipOf(request);
      const { entity_type: entityType, entity_id: entityId } = request.query;
      if (entityType === 'task' && entityId) {
        const task = found(tasks.findByKey(workspace.workspace_id, entityId), 'Task');
        return { data: taskActivity.list(workspace.workspace_id, task.task_id, limitFrom(request.query.limit, 20, 100)) };
      }
      requireManager(member);
      const after = request.query.cursor ? decodeCursor(request.query.cursor) : null;
      if (request.query.cursor && !after) throw badRequest('This page cursor is not valid; load the first page again');
      const page = audit.list(
        workspace.workspace_id,
        { entityType, action: request.query.action, actorId: request.query.actor_id, from: request.query.from && new Date(request.query.from).toISOString() },
        after,
        limitFrom(request.query.limit, 50, 200),
      );
      return { data: page.events, meta: { next_cursor: page.nextCursor } };
    },
  );
}
