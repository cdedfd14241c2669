import type { FastifyInstance } from 'fastify';
import { plateItemRecord } from '../../../areas/plate/plate-item-record.js';
import type { AddPlateItem, PlateItemPatch } from '../../../areas/plate/plate-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { ReplyCache } from '../../../http/reply-cache.js';
import { answerRead } from '../../../read-workers.js';
import { notFound } from '../../../infra/errors.js';
import { body, bool, date, id, int, nullableId, nullableInt, nullableStr, oneOf, params, query, str } from '../schemas.js';

const itemParams = params('id');

const addBody = body(
  {
    entity_type: oneOf('note', 'task', 'goal', 'suggestion', 'calendar_event'),
    entity_id: nullableId,
    title: str(500),
    plate_date: date,
    source: oneOf('manual', 'active_session', 'calendar_sync', 'task_ref', 'goal_ref', 'suggestion', 'agent'),
    linked_session_id: nullableId,
    parent_plate_item_id: nullableId,
    override_limit: bool,
    goal_id: nullableId,
    project_id: nullableId,
    weight_min: nullableInt(1, 1440),
    description: nullableStr(10_000),
    visibility: oneOf('normal', 'busy'),
  },
  ['entity_type'],
);

const patchBody = body({
  status: oneOf('active', 'done'),
  title: str(500),
  plate_date: date,
  override_limit: bool,
  position: int(0, 100_000),
  auto_resume: bool,
  linked_task_id: nullableId,
  visibility: oneOf('normal', 'busy'),
  description: nullableStr(10_000),
  weight_min: nullableInt(1, 1440),
  goal_id: nullableId,
  project_id: nullableId,
});

/** The caller's plate: the day's list with its limit, additions, edits and removal. */
export default async function plateRoutes(app: FastifyInstance): Promise<void> {
  const { plateService, workspaces, reads, clock, db } = app.services;
  // A plate is read far more often than it changes: its reply is kept until the next write.
  const plateReplies = new ReplyCache(db);

  app.get<{ Querystring: { local_date?: string; actor_id?: string } }>(
    '/plate',
    { schema: { querystring: query({ local_date: date, actor_id: id }) } },
    async (request, reply) => {
      const { member } = membershipOf(request);
      const { actor_id: actorId, local_date: localDate } = request.query;
      const viewed = actorId ? workspaces.findMemberByActor(actorId) : member;
      if (!viewed || viewed.workspace_id !== member.workspace_id) throw notFound('Member');
      const now = clock.now();
      return answerRead(reads, reply, 'plateOverview', { member, viewed, localDate, now }, {
        cache: plateReplies,
        key: `${member.actor_id} ${viewed.actor_id} ${localDate ?? ''}`,
        // The plate's day and the time left in it follow the clock to the minute.
        version: String(Math.floor(now / 60_000)),
      });
    },
  );

  app.post<{ Body: AddPlateItem }>('/plate', { schema: { body: addBody } }, async (request, reply) => {
    const { item, duplicate } = plateService.add(membershipOf(request).member, request.body);
    reply.status(duplicate ? 200 : 201);
    return { data: { ...plateItemRecord(item), duplicate }, duplicate };
  });

  app.patch<{ Params: { id: string }; Body: PlateItemPatch }>(
    '/plate/:id',
    { schema: { params: itemParams, body: patchBody } },
    async (request) => ({ data: plateItemRecord(plateService.update(membershipOf(request).member, request.params.id, request.body)) }),
  );

  app.delete<{ Params: { id: string } }>('/plate/:id', { schema: { params: itemParams } }, async (request, reply) => {
    plateService.remove(membershipOf(request).member, request.params.id);
    return reply.status(204).send();
  });
}

