import type { FastifyInstance } from 'fastify';
import { goalHealth, type HealthStatus } from '../../../areas/work-items/goal-health.js';
import type { ProjectChanges, ProjectRow } from '../../../areas/work-items/projects-repository.js';
import { changedFields } from '../../../areas/audit/audit-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, found, notFound } from '../../../infra/errors.js';
import { rankedForSession } from '../ranked-for-session.js';
import { body, bool, id, nullableDate, nullableId, nullableStr, oneOf, params, query, str, timestamp } from '../schemas.js';

export function projectRecord(project: ProjectRow) {
  const { workspace_id: _workspace, created_by_actor_id: _creator, ...fields } = project;
  return { ...fields, billable: project.billable === 1, archived: project.archived === 1 };
}

const patchBody = body({
  name: str(200, 1),
  description: nullableStr(50_000),
  description_content_type: oneOf('plain', 'markdown'),
  color: { type: ['string', 'null'], pattern: '^#[0-9A-Fa-f]{6}$' },
  client_id: nullableId,
  billable: bool,
  default_work_mode: oneOf('planned', 'reactive'),
  archived: bool,
  due_date: timestamp,
  target_date: nullableDate,
});

// The project's overall status is the worst of its goals' statuses, in this order.
const SEVERITY: HealthStatus[] = ['overdue', 'behind', 'at_risk', 'on_track', 'completed', 'no_target'];

/** The workspace's projects: list (all, by archived flag, or one client's), create, one project, edits, health. */
export default async function projectRoutes(app: FastifyInstance): Promise<void> {
  const { projects, goals, clock, audit, db } = app.services;

  app.get<{ Querystring: { archived?: 'true' | 'false'; ranked_for_session?: string; client_id?: string } }>(
    '/projects',
    { schema: { querystring: query({ archived: oneOf('true', 'false'), ranked_for_session: id, client_id: id }) } },
    async (request) => {
      const archived = request.query.archived === undefined ? null : request.query.archived === 'true';
      const workspaceId = membershipOf(request).workspace.workspace_id;
      const listed = request.query.client_id ? projects.listForClient(workspaceId, request.query.client_id, archived) : projects.list(workspaceId, archived);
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
      const now = isoAt(clock.now());
      const project = db.transaction(() => {
        const created = projects.create(workspace.workspace_id, member.actor_id, name, request.body.default_work_mode ?? 'planned', now);
        audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action: 'create', entityType: 'project', entityId: created.project_id, changes: { name } }, now);
        return created;
      })();
      return { data: projectRecord(project) };
    },
  );

  app.get<{ Params: { id: string } }>('/projects/:id', { schema: { params: params('id') } }, async (request) => {
    const project = found(projects.find(membershipOf(request).workspace.workspace_id, request.params.id), 'Project');
    return { data: projectRecord(project) };
  });

  app.patch<{ Params: { id: string }; Body: ProjectChanges }>(
    '/projects/:id',
    { schema: { params: params('id'), body: patchBody } },
    async (request) => {
      const { member, workspace } = membershipOf(request);
      const project = found(projects.find(workspace.workspace_id, request.params.id), 'Project');
      const changes = { ...request.body };
      if (typeof changes.name === 'string') {
        changes.name = changes.name.trim();
        if (changes.name === '') throw badRequest('Name must not be blank');
      }
      if (changes.client_id && !projects.findClient(workspace.workspace_id, String(changes.client_id))) throw notFound('Client');
      const now = isoAt(clock.now());
      const updated = db.transaction(() => {
        const after = projects.update(workspace.workspace_id, project.project_id, changes, now)!;
        const fieldChanges = changedFields(project, after, Object.keys(changes));
        // Archiving (or bringing back) is its own action, carrying any other changes sent with it.
        const action = fieldChanges.archived ? (after.archived ? 'archive' : 'unarchive') : 'update';
        if (Object.keys(fieldChanges).length > 0) {
          audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action, entityType: 'project', entityId: project.project_id, changes: fieldChanges }, now);
        }
        return after;
      })();
      return { data: projectRecord(updated) };
    },
  );

  app.get<{ Params: { id: string } }>('/projects/:id/health', { schema: { params: params('id') } }, async (request) => {
    const { workspace } = membershipOf(request);
    const project = found(projects.find(workspace.workspace_id, request.params.id), 'Project');
    const now = clock.now();
    const healths = goals.listByProject(workspace.workspace_id, project.project_id).map((goal) => ({
      goal,
      health: goalHealth(goal, goals.taskSummary(workspace.workspace_id, goal.goal_id), 0, now),
    }));
    const count = (status: HealthStatus) => healths.filter(({ health }) => health.health_status === status).length;
    const deadlines = healths
      .filter(({ goal }) => goal.status === 'active')
      .flatMap(({ goal }) => [goal.due_date, goal.target_date])
      .concat([project.due_date, project.target_date])
      .filter((date): date is string => date !== null && Date.parse(date) >= now - 86_400_000)
      .sort((a, b) => Date.parse(a) - Date.parse(b));
    return {
      data: {
        overall_status: SEVERITY.find((status) => count(status) > 0) ?? 'no_target',
        goals_summary: { on_track: count('on_track'), at_risk: count('at_risk'), behind: count('behind'), overdue: count('overdue'), completed: count('completed') },
        total_time_logged_min: projects.minutesLogged(workspace.workspace_id, project.project_id),
        total_time_estimated_min: projects.minutesEstimated(workspace.workspace_id, project.project_id),
        nearest_deadline: deadlines[0] ?? null,
      },
    };
  });
}
