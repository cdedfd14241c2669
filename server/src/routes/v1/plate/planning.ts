import type { FastifyInstance } from 'fastify';
import type { ReorganizeApply } from '../../../areas/plate/plate-planning-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, date, id, int, params, str } from '../schemas.js';

const idList = { type: 'array', maxItems: 500, items: id };

/** Planning the plate across days and people: carry-forward, reorganize, send, clone and assign. */
export default async function platePlanningRoutes(app: FastifyInstance): Promise<void> {
  const { platePlanningService } = app.services;

  app.post<{ Body: { days: number } }>(
    '/plate/carry-forward',
    { schema: { body: body({ days: int(1, 30) }, ['days']) } },
    async (request) => ({ data: platePlanningService.carryForward(membershipOf(request).member, request.body.days) }),
  );

  app.post('/plate/reorganize', { schema: { body: body({}) } }, async (request) => ({
    data: platePlanningService.proposal(membershipOf(request).member),
  }));

  app.post<{ Body: ReorganizeApply }>(
    '/plate/reorganize/apply',
    {
      schema: {
        body: body(
          {
            order: idList,
            moves: { type: 'array', maxItems: 500, items: body({ plate_item_id: id, to_date: date }, ['plate_item_id', 'to_date']) },
          },
          ['order', 'moves'],
        ),
      },
    },
    async (request) => ({ data: platePlanningService.apply(membershipOf(request).member, request.body) }),
  );

  app.post<{ Body: { assignee_id: string; title: string; plate_date?: string } }>(
    '/plate/assign',
    { schema: { body: body({ assignee_id: id, title: str(500, 1), plate_date: date }, ['assignee_id', 'title']) } },
    async (request, reply) => {
      const result = platePlanningService.assign(membershipOf(request).member, request.body);
      reply.status(result.duplicate ? 200 : 201);
      return { data: { ...result.item, duplicate: result.duplicate } };
    },
  );

  for (const mode of ['send', 'clone'] as const) {
    app.post<{ Params: { id: string }; Body: { recipient_actor_id: string } }>(
      `/plate/:id/${mode}`,
      { schema: { params: params('id'), body: body({ recipient_actor_id: id }, ['recipient_actor_id']) } },
      async (request) => ({
        data: platePlanningService.transfer(membershipOf(request).member, request.params.id, mode, request.body.recipient_actor_id),
      }),
    );
  }
}
