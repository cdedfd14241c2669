import type { FastifyInstance } from 'fastify';
import {
  TASK_STATUSES, type TaskChanges, type TaskFilter, type TaskListQuery, type TaskRow, type TaskSort, type TaskStatus,
} from '../../../areas/work-items/tasks-repository.js';
import { taskRecord } from '../../../areas/work-items/task-records.js';
import { changedFields } from '../../../areas/audit/audit-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { answerRead } from '../../../read-workers.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, found, notFound } from '../../../infra/errors.js';
import type { Services } from '../../../services.js';
import { body, id, int, limitFrom, nullableDate, nullableId, nullableInt, nullableStr, oneOf, params, query, queryInt, str, timestamp } from '../schemas.js';
import { taskRelationshipRoutes } from './relationships.js';
import { TASK_STATUS_OF_CATEGORY } from '../../../areas/workflows/workflow-templates.js';
import { type FieldValues, nextFieldValues } from '../../../areas/workflows/task-field-values.js';

const fieldValues = { type: 'object', additionalProperties: { type: 'string', maxLength: 2000 }, maxProperties: 50 };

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

const NONE = '__none__';

interface FilterQuery {
  status?: string;
  project_id?: string;
  goal_id?: string;
  team_id?: string;
  assignee_id?: string;
  parent_task_id?: string;
}

interface ListQuery extends FilterQuery {
  sort?: TaskSort;
  dir?: 'asc' | 'desc';
  limit?: string;
  offset?: string;
}

const filterSchema = { status: str(200, 1), project_id: id, goal_id: id, team_id: id, assignee_id: id, parent_task_id: id };

/** The filter of a list or count request; "__none__" asks for tasks without a project or without an assignee. */
function filterFrom(q: FilterQuery): TaskFilter {
  return {
    statuses: statusesFrom(q.status),
    projectId: q.project_id === NONE ? null : q.project_id,
    goalId: q.goal_id,
    teamId: q.team_id,
    assigneeId: q.assignee_id === NONE ? null : q.assignee_id,
    parentTaskId: q.parent_task_id,
  };
}

const createBody = body(
  {
    title: str(500, 1),
    goal_id: nullableId,
    project_id: nullableId,
    team_id: nullableId,
    work_type_id: nullableId,
    parent_task_id: nullableId,
    assignee_id: nullableId,
    estimated_duration_min: int(1, 100_000),
    field_values: fieldValues,
  },
  ['title'],
);

const patchBody = body({
  title: str(500, 1),
  description: nullableStr(50_000),
  description_content_type: oneOf('plain', 'markdown'),
  status: oneOf(...TASK_STATUSES),
  project_id: nullableId,
  goal_id: nullableId,
  team_id: nullableId,
  work_type_id: nullableId,
  parent_task_id: nullableId,
  assignee_id: nullableId,
  due_date: timestamp,
  target_date: nullableDate,
  estimated_duration_min: nullableInt(1, 100_000),
  workflow_status_id: nullableId,
  field_values: fieldValues,
});

type TaskReferences = Partial<Record<'goal_id' | 'project_id' | 'team_id' | 'work_type_id' | 'parent_task_id' | 'assignee_id', string | null>>;

/** Every id a task points at must be a record of the caller's workspace; a work type must belong to the task's team. */
export function checkTaskReferences(services: Services, workspaceId: string, refs: TaskReferences, teamOfTask: string | null, taskId?: string): void {
  const { goals, projects, teams, tasks } = services;
  if (refs.goal_id && !goals.find(workspaceId, refs.goal_id)) throw notFound('Goal');
  if (refs.project_id && !projects.find(workspaceId, refs.project_id)) throw notFound('Project');
  if (refs.team_id && !teams.find(workspaceId, refs.team_id)) throw notFound('Team');
  if (refs.assignee_id && !teams.isWorkspaceMember(workspaceId, refs.assignee_id)) throw notFound('Member');
  if (refs.work_type_id) {
    const workType = teams.findWorkType(refs.work_type_id);
    if (!workType || !teams.find(workspaceId, workType.team_id)) throw notFound('Work type');
    if (workType.team_id !== teamOfTask) throw badRequest("The work type must belong to the task's team");
  }
  if (refs.parent_task_id) {
    let parent = tasks.find(workspaceId, refs.parent_task_id);
    if (!parent) throw notFound('Parent task');
    // A task may not become a subtask of itself or of one of its own subtasks.
    for (let hops = 0; parent && hops < 100; hops += 1) {
      if (parent.task_id === taskId) throw badRequest('A task cannot be a subtask of itself or of its own subtasks');
      parent = parent.parent_task_id ? tasks.find(workspaceId, parent.parent_task_id) : null;
    }
  }
}

/**
 * Keeps a task's workflow status within its team: a chosen status must be the team's and sets the task's own
 * status from its category; a new team starts the task in that team's default status. Where the team allows only
 * some moves, a move within the team must be one of them, and a change of the task's own status alone moves it
 * to the allowed status that stands for it.
 */
function applyWorkflowStatus(services: Services, before: TaskRow, changes: TaskChanges, team: string | null): void {
  const chosen = changes.workflow_status_id as string | null | undefined;
  const transitions = services.workflowTransitionsService;
  // Within the same team, a move from one status to another must be one the team allows.
  const current = team !== null && team === before.team_id ? before.workflow_status_id : null;
  if (chosen === undefined && team === before.team_id) {
    const status = changes.status as TaskRow['status'] | undefined;
    if (current && status !== undefined && status !== before.status) {
      const next = transitions.statusForPlainChange(team!, current, status);
      if (next) changes.workflow_status_id = next.status_id;
    }
    return;
  }
  if (team === null) {
    if (chosen) throw badRequest('Only a task in a team can have a workflow status');
    changes.workflow_status_id = null;
    return;
  }
  const status = chosen === null ? null : services.workflowsService.statusForTask(team, chosen);
  if (current && status === null) transitions.checkLeave(team, current);
  if (current && status && status.status_id !== current) transitions.checkMove(team, current, status.status_id);
  changes.workflow_status_id = status?.status_id ?? null;
  if (chosen && status && !('status' in changes)) changes.status = TASK_STATUS_OF_CATEGORY[status.category];
}

/** The workspace's tasks: list with filters, read, create, edit and delete; relationships in their own module. */
export default async function taskRoutes(app: FastifyInstance): Promise<void> {
  const { tasks, taskActivity, clock, audit, db, reads } = app.services;
  const taskParams = params('id');

  app.get<{ Querystring: ListQuery }>(
    '/tasks',
    {
      schema: {
        querystring: query({ ...filterSchema, sort: oneOf('recent', 'created_at', 'title', 'project'), dir: oneOf('asc', 'desc'), limit: queryInt, offset: queryInt }),
      },
    },
    async (request, reply) => {
      const { workspace } = membershipOf(request);
      const q = request.query;
      const listing = {
        ...filterFrom(q),
        sort: q.sort ?? 'created_at',
        dir: q.dir,
        // Without a limit the answer holds every task, as the task list reads it.
        limit: q.limit === undefined ? null : limitFrom(q.limit, 500, 10_000),
        offset: Number(q.offset ?? 0),
      } satisfies TaskListQuery;
      return answerRead(reads, reply, 'taskPage', { workspaceId: workspace.workspace_id, listing });
    },
  );

  app.get<{ Querystring: FilterQuery & { group_by?: 'project' | 'assignee' } }>(
    '/tasks/counts',
    { schema: { querystring: query({ ...filterSchema, group_by: oneOf('project', 'assignee') }) } },
    async (request) => {
      const { workspace } = membershipOf(request);
      return { data: tasks.counts(workspace.workspace_id, filterFrom(request.query), request.query.group_by ?? null) };
    },
  );

  app.get<{ Params: { id: string } }>('/tasks/:id', { schema: { params: taskParams } }, async (request) => {
    const { workspace } = membershipOf(request);
    const task = found(tasks.findByKey(workspace.workspace_id, request.params.id), 'Task');
    return { data: taskRecord(task, tasks.subtasksOf(workspace.workspace_id, task.task_id)) };
  });

  app.post<{ Body: TaskReferences & { title: string; estimated_duration_min?: number; field_values?: FieldValues } }>('/tasks', { schema: { body: createBody } }, async (request, reply) => {
    const { member, workspace } = membershipOf(request);
    const input = request.body;
    const title = input.title.trim();
    if (title === '') throw badRequest('Title must not be blank');
    checkTaskReferences(app.services, workspace.workspace_id, input, input.team_id ?? null);
    const values = nextFieldValues(app.services.workflowsService.fieldsForTask(input.work_type_id ?? null), input.field_values ?? {}, null);
    const now = isoAt(clock.now());
    const task = db.transaction(() => {
      const created = tasks.create(
        workspace.workspace_id,
        member.actor_id,
        {
          title,
          goalId: input.goal_id ?? null,
          projectId: input.project_id ?? null,
          teamId: input.team_id ?? null,
          workTypeId: input.work_type_id ?? null,
          parentTaskId: input.parent_task_id ?? null,
          assigneeId: input.assignee_id === undefined ? member.actor_id : input.assignee_id,
          estimatedDurationMin: input.estimated_duration_min ?? null,
          fieldValues: values,
        },
        now,
      );
      taskActivity.record(workspace.workspace_id, created.task_id, member.actor_id, 'created', now, { title });
      audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action: 'create', entityType: 'task', entityId: created.task_id, changes: { title } }, now);
      return created;
    })();
    reply.status(201);
    // A task made in a team starts in the team's default workflow status.
    const status = task.team_id ? app.services.workflowsService.statusForTask(task.team_id, null) : null;
    return { data: taskRecord(status ? tasks.update(workspace.workspace_id, task.task_id, { workflow_status_id: status.status_id }, now)! : task) };
  });

  app.patch<{ Params: { id: string }; Body: Omit<TaskChanges, 'field_values'> & { field_values?: FieldValues } }>('/tasks/:id', { schema: { params: taskParams, body: patchBody } }, async (request) => {
    const { member, workspace } = membershipOf(request);
    const before = found(tasks.findByKey(workspace.workspace_id, request.params.id), 'Task');
    const { field_values: givenValues, ...rest } = request.body;
    const changes: TaskChanges = { ...rest };
    if (typeof changes.title === 'string') {
      changes.title = changes.title.trim();
      if (changes.title === '') throw badRequest('Title must not be blank');
    }
    // Changing the team drops a work type of the former team unless a new one comes with it.
    if ('team_id' in changes && changes.team_id !== before.team_id && !('work_type_id' in changes)) changes.work_type_id = null;
    const team = 'team_id' in changes ? ((changes.team_id as string | null) ?? null) : before.team_id;
    checkTaskReferences(app.services, workspace.workspace_id, changes as TaskReferences, team, before.task_id);
    applyWorkflowStatus(app.services, before, changes, team);
    if (givenValues) {
      const workTypeId = 'work_type_id' in changes ? ((changes.work_type_id as string | null) ?? null) : before.work_type_id;
      const earlier = JSON.parse(before.field_values) as FieldValues;
      changes.field_values = JSON.stringify(nextFieldValues(app.services.workflowsService.fieldsForTask(workTypeId), givenValues, earlier));
    }
    const now = isoAt(clock.now());
    const after = db.transaction(() => {
      const updated = tasks.update(workspace.workspace_id, before.task_id, changes, now)!;
      const fieldChanges = changedFields(before, updated, Object.keys(changes));
      if (Object.keys(fieldChanges).length > 0) {
        audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action: 'update', entityType: 'task', entityId: updated.task_id, changes: fieldChanges }, now);
      }
      if (fieldChanges.status) {
        taskActivity.record(workspace.workspace_id, updated.task_id, member.actor_id, 'status_changed', now, { status: updated.status, old_status: before.status });
        delete fieldChanges.status;
      }
      if (Object.keys(fieldChanges).length > 0) {
        taskActivity.record(workspace.workspace_id, updated.task_id, member.actor_id, 'updated', now, {}, fieldChanges);
      }
      return updated;
    })();
    return { data: taskRecord(after, tasks.subtasksOf(workspace.workspace_id, after.task_id)) };
  });

  app.delete<{ Params: { id: string } }>('/tasks/:id', { schema: { params: taskParams } }, async (request, reply) => {
    const { member, workspace } = membershipOf(request);
    const task = found(tasks.findByKey(workspace.workspace_id, request.params.id), 'Task');
    const now = isoAt(clock.now());
    db.transaction(() => {
      tasks.delete(workspace.workspace_id, task.task_id);
      taskActivity.record(workspace.workspace_id, task.task_id, member.actor_id, 'deleted', now, { title: task.title });
      audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action: 'delete', entityType: 'task', entityId: task.task_id, changes: { title: task.title } }, now);
    })();
    reply.status(204);
  });

  await app.register(taskRelationshipRoutes);
}
