import type { FastifyInstance } from 'fastify';
import type { ReminderStatus } from '../../../areas/reminders/reminders-repository.js';
import { reminderRecord, type ReminderRequest } from '../../../areas/reminders/reminders-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { notFound } from '../../../infra/errors.js';
import { body, id, nullableStr, oneOf, params, query, str } from '../schemas.js';

const reminderBody = body(
  {
    entity_type: oneOf('session', 'task', 'plate_item'),
    entity_id: id,
    remind_at: str(40, 1),
    note: nullableStr(500),
  },
  ['entity_type', 'entity_id', 'remind_at'],
);

/** The caller's reminders: set, list by status and remove. Firing is a job's. */
export default async function reminderRoutes(app: FastifyInstance): Promise<void> {
  const { reminders, remindersService } = app.services;

  app.get<{ Querystring: { status?: ReminderStatus | 'all' } }>(
    '/reminders',
    { schema: { querystring: query({ status: oneOf('all', 'pending', 'fired') }) } },
    async (request) => {
      const { member } = membershipOf(request);
      return { data: reminders.list(member.actor_id, request.query.status ?? 'pending').map(reminderRecord) };
    },
  );

  app.post<{ Body: ReminderRequest }>('/reminders', { schema: { body: reminderBody } }, async (request, reply) => {
    const { member } = membershipOf(request);
    const reminder = remindersService.create(member, request.body);
    reply.status(201);
    return { data: reminderRecord(reminder) };
  });

  app.delete<{ Params: { id: string } }>('/reminders/:id', { schema: { params: params('id') } }, async (request, reply) => {
    const { member } = membershipOf(request);
    if (!remindersService.remove(member, request.params.id)) throw notFound('Reminder');
    reply.status(204);
  });
}
