import type { FastifyInstance } from 'fastify';
import type { RateTerms } from '../../../areas/rates/rate-cards-repository.js';
import { MAX_RATE_MINOR, type RateCardRequest } from '../../../areas/rates/rate-cards-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, date, nullableDate, nullableId, nullableInt, params, str } from '../schemas.js';

const terms = {
  currency: str(3, 1),
  cost_rate_minor: nullableInt(0, MAX_RATE_MINOR),
  bill_rate_minor: nullableInt(0, MAX_RATE_MINOR),
  effective_from: date,
  effective_to: nullableDate,
};

/** Rate cards: owners and admins only. */
export default async function rateCardRoutes(app: FastifyInstance): Promise<void> {
  const { rateCardsService } = app.services;

  app.get('/rate-cards', { schema: {} }, async (request) => ({ data: rateCardsService.list(membershipOf(request).member) }));

  app.post<{ Body: RateCardRequest }>(
    '/rate-cards',
    {
      schema: {
        body: body({ ...terms, actor_id: nullableId, project_id: nullableId, client_id: nullableId, team_id: nullableId }, ['currency', 'effective_from']),
      },
    },
    async (request, reply) => {
      reply.status(201);
      return { data: rateCardsService.create(membershipOf(request).member, request.body) };
    },
  );

  app.patch<{ Params: { id: string }; Body: RateTerms }>(
    '/rate-cards/:id',
    { schema: { params: params('id'), body: body(terms, ['currency', 'effective_from']) } },
    async (request) => ({ data: rateCardsService.update(membershipOf(request).member, request.params.id, request.body) }),
  );

  app.delete<{ Params: { id: string } }>('/rate-cards/:id', { schema: { params: params('id') } }, async (request, reply) => {
    rateCardsService.remove(membershipOf(request).member, request.params.id);
    reply.status(204);
  });
}
