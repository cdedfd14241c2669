import type { FastifyInstance } from 'fastify';
import { isHardDependency, RELATIONSHIP_TYPES, type RelationshipType, type RelationshipWithPeer } from '../../../areas/work-items/task-relationships-repository.js';
import { humanId } from '../../../areas/work-items/tasks-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { ApiError, conflict, found, notFound } from '../../../infra/errors.js';
import { body, id, nullableStr, oneOf, params } from '../schemas.js';

const NOTE_MAX = 1000;

function relationshipRecord(row: RelationshipWithPeer) {
  return {
    task_relationship_id: row.task_relationship_id,
    relationship_type: row.relationship_type,
    direction: row.direction,
    note: row.note,
    source_task_id: row.source_task_id,
    target_task_id: row.target_task_id,
    created_at: row.created_at,
    peer: { task_id: row.peer_task_id, human_id: humanId(row.peer_human_number), title: row.peer_title, status: row.peer_status },
  };
}

const trimmedNote = (note: string | null | undefined) => (note?.trim() ? note.trim() : null);

/** Task-to-task relationships: per task, for the whole workspace (charts), and edits; hard dependencies never loop. */
export async function taskRelationshipRoutes(app: FastifyInstance): Promise<void> {
  const { tasks, taskRelationships, clock } = app.services;

  app.get<{ Params: { id: string } }>('/tasks/:id/relationships', { schema: { params: params('id') } }, async (request) => {
    const { workspace } = membershipOf(request);
    const task = found(tasks.findByKey(workspace.workspace_id, request.params.id), 'Task');
    return { data: taskRelationships.listForTask(workspace.workspace_id, task.task_id).map(relationshipRecord) };
  });

  app.post<{ Params: { id: string }; Body: { target_task_id: string; relationship_type: RelationshipType; note?: string | null } }>(
    '/tasks/:id/relationships',
    {
      schema: {
        params: params('id'),
        body: body({ target_task_id: id, relationship_type: oneOf(...RELATIONSHIP_TYPES), note: nullableStr(NOTE_MAX) }, ['target_task_id', 'relationship_type']),
      },
    },
    async (request, reply) => {
      const { member, workspace } = membershipOf(request);
      const source = found(tasks.findByKey(workspace.workspace_id, request.params.id), 'Task');
      const target = found(tasks.findByKey(workspace.workspace_id, request.body.target_task_id), 'Task');
      const type = request.body.relationship_type;
      if (source.task_id === target.task_id) throw new ApiError(400, 'TASK_RELATIONSHIP_SELF', 'Cannot link a task to itself');
      if (taskRelationships.exists(source.task_id, target.task_id, type)) {
        throw conflict('TASK_RELATIONSHIP_EXISTS', 'These tasks are already linked this way');
      }
      if (isHardDependency(type) && taskRelationships.wouldCycle(workspace.workspace_id, type, source.task_id, target.task_id)) {
        throw conflict('TASK_RELATIONSHIP_CYCLE', 'That dependency would create a cycle');
      }
      const created = taskRelationships.create(
        workspace.workspace_id, member.actor_id, type, source.task_id, target.task_id, trimmedNote(request.body.note), isoAt(clock.now()),
      );
      const record = taskRelationships.listForTask(workspace.workspace_id, source.task_id).find((row) => row.task_relationship_id === created.task_relationship_id)!;
      reply.status(201);
      return { data: relationshipRecord(record) };
    },
  );

  app.get('/relationships/tasks', { schema: {} }, async (request) => ({
    data: taskRelationships.listInWorkspace(membershipOf(request).workspace.workspace_id),
  }));

  app.patch<{ Params: { id: string }; Body: { note: string | null } }>(
    '/relationships/tasks/:id',
    { schema: { params: params('id'), body: body({ note: nullableStr(NOTE_MAX) }, ['note']) } },
    async (request) => {
      const { workspace } = membershipOf(request);
      found(taskRelationships.find(workspace.workspace_id, request.params.id), 'Relationship');
      const row = taskRelationships.updateNote(workspace.workspace_id, request.params.id, trimmedNote(request.body.note))!;
      const { workspace_id: _workspace, ...record } = row;
      return { data: record };
    },
  );

  app.delete<{ Params: { id: string } }>('/relationships/tasks/:id', { schema: { params: params('id') } }, async (request, reply) => {
    const { workspace } = membershipOf(request);
    if (!taskRelationships.delete(workspace.workspace_id, request.params.id)) throw notFound('Relationship');
    reply.status(204);
  });
}
