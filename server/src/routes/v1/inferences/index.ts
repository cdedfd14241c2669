import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { body, limitFrom, oneOf, params, query, queryInt } from '../schemas.js';

/** The intelligence page: pending guesses and their verdicts, concepts, and the session graph. */
export default async function inferenceRoutes(app: FastifyInstance): Promise<void> {
  const { inferenceInsightsService } = app.services;

  app.get<{ Querystring: { status?: string; limit?: string } }>(
    '/inferences',
    { schema: { querystring: query({ status: oneOf('pending'), limit: queryInt }) } },
    async (request) => ({ data: inferenceInsightsService.pending(membershipOf(request).member, limitFrom(request.query.limit, 50, 200)) }),
  );

  app.post<{ Params: { id: string }; Body: { actual_value?: Record<string, unknown> } }>(
    '/inferences/:id/confirm',
    { schema: { params: params('id'), body: body({ actual_value: { type: 'object', maxProperties: 10 } }) } },
    async (request) => {
      inferenceInsightsService.confirm(membershipOf(request).member, request.params.id, request.body?.actual_value);
      return { data: { inference_id: request.params.id, status: 'confirmed' } };
    },
  );

  app.post<{ Params: { id: string } }>('/inferences/:id/dismiss', { schema: { params: params('id') } }, async (request) => {
    inferenceInsightsService.dismiss(membershipOf(request).member, request.params.id);
    return { data: { inference_id: request.params.id, status: 'dismissed' } };
  });

  app.get<{ Querystring: { limit?: string } }>('/entities', { schema: { querystring: query({ limit: queryInt }) } }, async (request) => ({
    data: inferenceInsightsService.entities(membershipOf(request).member, limitFrom(request.query.limit, 200, 500)),
  }));

  app.get('/graph', async (request) => ({ data: inferenceInsightsService.graph(membershipOf(request).member) }));
}
