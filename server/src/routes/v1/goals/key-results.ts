import type { FastifyInstance } from 'fastify';
import { keyResultProgress } from '../../../areas/work-items/goal-progress.js';
import type { KeyResultChanges, KeyResultRow } from '../../../areas/work-items/goals-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, found } from '../../../infra/errors.js';
import { body, bool, id, nullableStr, oneOf, params, str } from '../schemas.js';

const MEASUREMENTS = ['percentage', 'numeric', 'currency', 'boolean', 'duration', 'count'] as const;
const value = { type: ['number', 'null'], minimum: -1e12, maximum: 1e12 };

function keyResultRecord(row: KeyResultRow) {
  return { ...row, unit: row.unit ?? undefined, boolean_done: row.boolean_done === 1, progress_pct: keyResultProgress(row) };
}

const fields = {
  title: str(300, 1),
  measurement_type: oneOf(...MEASUREMENTS),
  start_value: value,
  current_value: value,
  target_value: value,
  unit: nullableStr(30),
  boolean_done: bool,
};

/** Key results of OKR goals: list, add, edit, delete and reorder. */
export async function keyResultRoutes(app: FastifyInstance): Promise<void> {
  const { goals, clock } = app.services;

  app.get<{ Params: { id: string } }>('/goals/:id/key-results', { schema: { params: params('id') } }, async (request) => {
    const goal = found(goals.find(membershipOf(request).workspace.workspace_id, request.params.id), 'Goal');
    return { data: goals.keyResults(goal.goal_id).map(keyResultRecord) };
  });

  app.post<{ Params: { id: string }; Body: KeyResultChanges & { title: string; measurement_type: string } }>(
    '/goals/:id/key-results',
    { schema: { params: params('id'), body: body(fields, ['title', 'measurement_type']) } },
    async (request, reply) => {
      const goal = found(goals.find(membershipOf(request).workspace.workspace_id, request.params.id), 'Goal');
      const title = request.body.title.trim();
      if (title === '') throw badRequest('Title must not be blank');
      if (request.body.measurement_type !== 'boolean' && (request.body.target_value === undefined || request.body.target_value === null)) {
        throw badRequest('A key result needs a target value');
      }
      reply.status(201);
      return { data: keyResultRecord(goals.addKeyResult(goal.goal_id, { ...request.body, title }, isoAt(clock.now()))) };
    },
  );

  app.patch<{ Params: { id: string }; Body: KeyResultChanges }>(
    '/key-results/:id',
    { schema: { params: params('id'), body: body(fields) } },
    async (request) => {
      const { workspace } = membershipOf(request);
      const keyResult = found(goals.findKeyResult(workspace.workspace_id, request.params.id), 'Key result');
      const changes = { ...request.body };
      if (typeof changes.title === 'string') {
        changes.title = changes.title.trim();
        if (changes.title === '') throw badRequest('Title must not be blank');
      }
      goals.updateKeyResult(keyResult.key_result_id, changes);
      return { data: keyResultRecord(goals.findKeyResult(workspace.workspace_id, keyResult.key_result_id)!) };
    },
  );

  app.delete<{ Params: { id: string } }>('/key-results/:id', { schema: { params: params('id') } }, async (request, reply) => {
    const keyResult = found(goals.findKeyResult(membershipOf(request).workspace.workspace_id, request.params.id), 'Key result');
    goals.deleteKeyResult(keyResult.key_result_id);
    reply.status(204);
  });

  app.post<{ Params: { id: string }; Body: { key_result_ids: string[] } }>(
    '/goals/:id/key-results/reorder',
    { schema: { params: params('id'), body: body({ key_result_ids: { type: 'array', maxItems: 200, items: id } }, ['key_result_ids']) } },
    async (request) => {
      const goal = found(goals.find(membershipOf(request).workspace.workspace_id, request.params.id), 'Goal');
      const current = goals.keyResults(goal.goal_id).map((row) => row.key_result_id);
      const wanted = request.body.key_result_ids;
      if (wanted.length !== current.length || new Set(wanted).size !== wanted.length || !wanted.every((kr) => current.includes(kr))) {
        throw badRequest("The new order must list each of the goal's key results once");
      }
      goals.reorderKeyResults(goal.goal_id, wanted);
      return { data: goals.keyResults(goal.goal_id).map(keyResultRecord) };
    },
  );
}
