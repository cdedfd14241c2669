import type { FastifyInstance } from 'fastify';
import { MentionsService } from '../../../areas/mentions/mentions-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, notFound } from '../../../infra/errors.js';
import { body, bool, emptyBody, limitFrom, oneOf, params, query, queryInt, str } from '../schemas.js';

/** A page's cursor: the last row's time and id, joined by "|". */
function cursorOf(text: string | undefined): { created_at: string; mention_id: string } | null {
  if (!text) return null;
  const [createdAt, mentionId] = text.split('|');
  if (!createdAt || !mentionId || Number.isNaN(Date.parse(createdAt))) throw badRequest('The cursor is not one this server gave out');
  return { created_at: createdAt, mention_id: mentionId };
}

/** The signed-in person's mentions in comments, newest first, in pages; read and unread. */
export default async function mentionRoutes(app: FastifyInstance): Promise<void> {
  const { mentions, clock } = app.services;

  app.get<{ Querystring: { filter?: 'all' | 'unread'; limit?: string; cursor?: string } }>(
    '/mentions',
    { schema: { querystring: query({ filter: oneOf('all', 'unread'), limit: queryInt, cursor: str(200) }) } },
    async (request) => {
      const { workspace, member } = membershipOf(request);
      const limit = limitFrom(request.query.limit, 30, 100);
      const rows = mentions.page(workspace.workspace_id, member.actor_id, {
        unreadOnly: request.query.filter === 'unread', after: cursorOf(request.query.cursor), limit: limit + 1,
      });
      const page = rows.slice(0, limit);
      const last = page[page.length - 1];
      return {
        data: page.map(MentionsService.record),
        next_cursor: rows.length > limit && last ? `${last.created_at}|${last.mention_id}` : null,
        unread_count: mentions.unreadCount(workspace.workspace_id, member.actor_id),
      };
    },
  );

  app.patch<{ Params: { id: string }; Body: { read: boolean } }>(
    '/mentions/:id',
    { schema: { params: params('id'), body: body({ read: bool }, ['read']) } },
    async (request) => {
      const { workspace, member } = membershipOf(request);
      if (!mentions.setRead(workspace.workspace_id, member.actor_id, request.params.id, request.body.read, isoAt(clock.now()))) throw notFound('Mention');
      return { data: { mention_id: request.params.id, read: request.body.read } };
    },
  );

  app.post('/mentions/read-all', { schema: { body: emptyBody } }, async (request) => {
    const { workspace, member } = membershipOf(request);
    return { data: { marked: mentions.markAllRead(workspace.workspace_id, member.actor_id, isoAt(clock.now())) } };
  });
}
