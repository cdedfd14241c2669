import type { FastifyInstance } from 'fastify';
import { TASK_STATUSES, type TaskRow, type TaskStatus } from '../../../areas/work-items/tasks-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, notFound } from '../../../infra/errors.js';
import { body, id, int, limitFrom, oneOf, query, queryInt, str } from '../schemas.js';

export function taskRecord(task: TaskRow) {
  const { workspace_id: _workspace, created_by_actor_id: _creator, ...rest } = task;
  return { ...rest, team_id: null };
}

/** Comma-separated statuses; "all" or nothing means every status, "active" means open or in progress. */
function statusesFrom(value: string | undefined): TaskStatus[] {
  if (value === undefined || value === 'all') return [...TASK_STATUSES];
  const statuses = value.split(',').flatMap((status) => {
    const name = status.trim();
    if (name === 'active') return ['pending', 'in_progress'];
    if (name === 'open') return ['pending'];
    return [name];
  });
  const unknown = statuses.find((status) => !(TASK_STATUSES as readonly string[]).includes(status));
  if (unknown !== undefined) throw badRequest(`Unknown task status "${unknown}"; use ${TASK_STATUSES.join(', ')}`);
  return statuses as TaskStatus[];
}

/** The workspace's tasks: listing (the quick page's candidates) and creation. */
export default async function taskRoutes(app: FastifyInstance): Promise<void> {
  const { tasks, goals, projects, clock } = app.services;

  app.get<{ Querystring: { status?: string; sort?: 'recent' | 'created_at' | 'title'; limit?: string; offset?: string } }>(
    '/tasks',
    { schema: { querystring: query({ status: str(200, 1), sort: oneOf('recent', 'created_at', 'title'), limit: queryInt, offset: queryInt }) } },
    async (request) => {
      const { workspace } = membershipOf(request);
      const { status, sort, limit, offset } = request.query;
      const rows = tasks.list(workspace.workspace_id, {
        statuses: statusesFrom(status),
        sort: sort ?? 'created_at',
        limit: limitFrom(limit, 200, 500),
        offset: Number(offset ?? 0),
      });
      return { data: rows.map(taskRecord) };
    },
  );

  app.post<{ Body: { title: string; goal_id?: string; project_id?: string; estimated_duration_min?: number } }>(
    '/tasks',
    { schema: { body: body({ title: str(500, 1), goal_id: id, project_id: id, estimated_duration_min: int(1, 10_000) }, ['title']) } },
    async (request, reply) => {
      const { member, workspace } = membershipOf(request);
      const { title, goal_id, project_id, estimated_duration_min } = request.body;
      if (title.trim() === '') throw badRequest('Title must not be blank');
      if (goal_id && !goals.find(workspace.workspace_id, goal_id)) throw notFound('Goal');
      if (project_id && !projects.find(workspace.workspace_id, project_id)) throw notFound('Project');
      const task = tasks.create(
        workspace.workspace_id,
        member.actor_id,
        { title: title.trim(), goalId: goal_id ?? null, projectId: project_id ?? null, assigneeId: member.actor_id, estimatedDurationMin: estimated_duration_min ?? null },
        isoAt(clock.now()),
      );
      reply.status(201);
      return { data: taskRecord(task) };
    },
  );
}
