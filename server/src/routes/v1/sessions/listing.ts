import type { FastifyInstance } from 'fastify';
import type { ListingQuery } from '../../../areas/sessions/sessions-listing-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { answerRead } from '../../../read-workers.js';
import { badRequest } from '../../../infra/errors.js';
import { workItemSessionRoutes } from './work-item-sessions.js';
import { body, date, id, limitFrom, nullableStr, oneOf, params, query, queryInt, str } from '../schemas.js';

const sessionParams = params('id');
const flag = oneOf('true', 'false');
const selection = oneOf('unset', 'none');

const listingQuery = query({
  state: str(100, 1),
  from: date,
  to: date,
  goal_id: id,
  goal_selection: selection,
  no_goal: flag,
  project_id: id,
  project_selection: selection,
  no_project: flag,
  min_duration_min: queryInt,
  max_duration_min: queryInt,
  needs_review: flag,
  tag: str(60, 1),
  work_type: oneOf('intentional', 'reactive'),
  source: str(60, 1),
  task_id: id,
  actor_id: id,
  limit: queryInt,
  offset: queryInt,
  cursor: str(400, 1),
});

/** The sessions page's calls: the filtered listing with keyset pages and totals, review marks and deletion. */
export default async function sessionListingRoutes(app: FastifyInstance): Promise<void> {
  const { sessionsService, sessionCorrectionsService, reads, clock } = app.services;

  app.get<{ Querystring: ListingQuery }>('/sessions', { schema: { querystring: listingQuery } }, async (request, reply) => {
    const { member, workspace } = membershipOf(request);
    const { from, to, goal_id, goal_selection, project_id, project_selection, min_duration_min, max_duration_min } = request.query;
    if (from && to && from > to) throw badRequest('"from" must not be after "to"');
    if (goal_id && goal_selection) throw badRequest('Choose either a goal or a goal selection, not both');
    if (project_id && project_selection) throw badRequest('Choose either a project or a project selection, not both');
    if (min_duration_min && max_duration_min && Number(min_duration_min) >= Number(max_duration_min)) {
      throw badRequest('The shortest duration must be below the longest');
    }
    return answerRead(reads, reply, 'sessionsPage', { member, workspace, query: request.query, limit: limitFrom(request.query.limit, 20, 100), now: clock.now() });
  });

  app.post<{ Params: { id: string }; Body: { note?: string | null } }>(
    '/sessions/:id/review',
    { schema: { params: sessionParams, body: body({ note: nullableStr(1000) }) } },
    async (request) => {
      const { member } = membershipOf(request);
      return { data: sessionsService.record(sessionCorrectionsService.review(member, request.params.id, request.body?.note), member) };
    },
  );

  app.delete<{ Params: { id: string } }>('/sessions/:id', { schema: { params: sessionParams } }, async (request) => {
    const { member } = membershipOf(request);
    sessionCorrectionsService.remove(member, request.params.id);
    return { data: { session_id: request.params.id, deleted: true } };
  });

  await app.register(workItemSessionRoutes);
}
