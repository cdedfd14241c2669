import type { FastifyInstance } from 'fastify';
import type { NewComment } from '../../../areas/entity-blocks/comments-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, id, nullableId, params, query, str } from '../schemas.js';

const entityType = str(40, 1);

/** Threaded comments on any entity the caller can see. */
export default async function commentRoutes(app: FastifyInstance): Promise<void> {
  const { commentsService } = app.services;

  app.get<{ Querystring: { entity_type: string; entity_id: string } }>(
    '/comments',
    { schema: { querystring: query({ entity_type: entityType, entity_id: id }, ['entity_type', 'entity_id']) } },
    async (request) => ({ data: commentsService.list(membershipOf(request).member, request.query.entity_type, request.query.entity_id) }),
  );

  app.post<{ Body: NewComment }>(
    '/comments',
    {
      schema: {
        body: body(
          { entity_type: entityType, entity_id: id, content: str(20_000, 1), parent_comment_id: nullableId, anchor: { type: ['object', 'null'], properties: { text: str(2000, 1), from: { type: 'integer', minimum: 0 }, to: { type: 'integer', minimum: 0 } }, required: ['text'], additionalProperties: false } },
          ['entity_type', 'entity_id', 'content'],
        ),
      },
    },
    async (request, reply) => {
      reply.status(201);
      return { data: commentsService.create(membershipOf(request).member, request.body) };
    },
  );

  app.patch<{ Params: { id: string }; Body: { content: string } }>(
    '/comments/:id',
    { schema: { params: params('id'), body: body({ content: str(20_000, 1) }, ['content']) } },
    async (request) => ({ data: commentsService.edit(membershipOf(request).member, request.params.id, request.body.content) }),
  );

  app.delete<{ Params: { id: string } }>('/comments/:id', { schema: { params: params('id') } }, async (request, reply) => {
    commentsService.remove(membershipOf(request).member, request.params.id);
    return reply.status(204).send();
  });
}
