import type { FastifyInstance } from 'fastify';
import { LINKABLE_KINDS, type NewLink, RELATIONSHIP_TYPES } from '../../../areas/entity-blocks/links-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, id, nullableStr, oneOf, params } from '../schemas.js';

const entityParams = { type: 'object', properties: { type: oneOf(...LINKABLE_KINDS), id }, required: ['type', 'id'] };

/** Typed, directed links between tasks, sessions, documents, goals and projects. */
export default async function entityLinkRoutes(app: FastifyInstance): Promise<void> {
  const { linksService } = app.services;

  app.get<{ Params: { type: string; id: string } }>('/entities/:type/:id/links', { schema: { params: entityParams } }, async (request) => ({
    data: linksService.list(membershipOf(request).member, request.params.type, request.params.id),
  }));

  app.post<{ Params: { type: string; id: string }; Body: NewLink }>(
    '/entities/:type/:id/links',
    {
      schema: {
        params: entityParams,
        body: body(
          { target_type: oneOf(...LINKABLE_KINDS), target_id: id, relationship_type: oneOf(...RELATIONSHIP_TYPES), note: nullableStr(1000) },
          ['target_type', 'target_id', 'relationship_type'],
        ),
      },
    },
    async (request, reply) => {
      reply.status(201);
      return { data: linksService.create(membershipOf(request).member, request.params.type, request.params.id, request.body) };
    },
  );

  app.patch<{ Params: { id: string }; Body: { note: string | null } }>(
    '/links/:id',
    { schema: { params: params('id'), body: body({ note: nullableStr(1000) }, ['note']) } },
    async (request) => ({ data: linksService.setNote(membershipOf(request).member, request.params.id, request.body.note) }),
  );

  app.delete<{ Params: { id: string } }>('/links/:id', { schema: { params: params('id') } }, async (request, reply) => {
    linksService.remove(membershipOf(request).member, request.params.id);
    return reply.status(204).send();
  });
}
