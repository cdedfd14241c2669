import type { FastifyInstance } from 'fastify';
import type { SessionPatch, StartRequest } from '../../../areas/sessions/sessions-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, bool, emptyBody, nullableDate, nullableId, nullableInt, nullableStr, oneOf, params, str, tags, timestamp } from '../schemas.js';

const sessionParams = params('id');
// The command-line tool's report-only tokens may log sessions.
const reporting = { reportScope: true };

const startBody = body(
  {
    intent_text: str(500, 1),
    source: oneOf('timer'),
    origin_source: oneOf('plate', 'task', 'google_calendar', 'outlook_calendar', 'github'),
    origin_ref: str(200, 1),
    origin_session_id: nullableId,
    plate_item_id: nullableId,
    task_id: nullableId,
    goal_id: nullableId,
    project_id: nullableId,
    goal_none: bool,
    project_none: bool,
    user_tags: tags,
    estimated_duration_min: nullableInt(1, 10_000),
    visibility: oneOf('normal', 'busy'),
    work_mode: oneOf('planned', 'reactive'),
  },
  ['intent_text'],
);

const patchBody = body({
  intent_text: str(500, 1),
  goal_id: nullableId,
  goal_none: bool,
  project_id: nullableId,
  project_none: bool,
  user_tags: tags,
  estimated_duration_min: nullableInt(1, 10_000),
  estimated_completion: nullableDate,
  due_date: timestamp,
  closing_note: nullableStr(5000),
  description: nullableStr(20_000),
  work_mode: oneOf('planned', 'reactive', null),
  visibility: oneOf('normal', 'busy'),
});

/** Work sessions of the caller: list, read, start, pause, resume, close and edit. */
export default async function sessionRoutes(app: FastifyInstance): Promise<void> {
  const { sessionsService } = app.services;

  app.get<{ Params: { id: string } }>('/sessions/:id', { schema: { params: sessionParams } }, async (request) => {
    const { member } = membershipOf(request);
    return { data: sessionsService.record(sessionsService.get(member, request.params.id), member) };
  });

  app.post<{ Body: StartRequest }>('/sessions', { config: reporting, schema: { body: startBody } }, async (request, reply) => {
    const { member } = membershipOf(request);
    const { session, closedPrevious } = sessionsService.start(member, request.body);
    reply.status(201);
    return { data: { ...sessionsService.record(session, member), closed_previous: closedPrevious } };
  });

  app.post<{ Params: { id: string } }>(
    '/sessions/:id/pause',
    { config: reporting, schema: { params: sessionParams, body: emptyBody } },
    async (request) => {
      const { member } = membershipOf(request);
      const { session, pausedAt } = sessionsService.pause(member, request.params.id);
      return { data: { ...sessionsService.record(session, member), paused_at: pausedAt } };
    },
  );

  app.post<{ Params: { id: string } }>(
    '/sessions/:id/resume',
    { config: reporting, schema: { params: sessionParams, body: emptyBody } },
    async (request) => {
      const { member } = membershipOf(request);
      const { session, resumedAt } = sessionsService.resume(member, request.params.id);
      return { data: { ...sessionsService.record(session, member), resumed_at: resumedAt } };
    },
  );

  app.post<{ Params: { id: string }; Body: { closing_note?: string | null } }>(
    '/sessions/:id/close',
    { config: reporting, schema: { params: sessionParams, body: body({ closing_note: nullableStr(5000) }) } },
    async (request) => {
      const { member } = membershipOf(request);
      const session = sessionsService.close(member, request.params.id, request.body.closing_note);
      return { data: sessionsService.record(session, member) };
    },
  );

  app.patch<{ Params: { id: string }; Body: SessionPatch }>(
    '/sessions/:id',
    { schema: { params: sessionParams, body: patchBody } },
    async (request) => {
      const { member } = membershipOf(request);
      return { data: sessionsService.record(sessionsService.update(member, request.params.id, request.body), member) };
    },
  );
}

