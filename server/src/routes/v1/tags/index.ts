import type { FastifyInstance } from 'fastify';
import { requireManager } from '../../../areas/workspaces/workspace-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, conflict, notFound } from '../../../infra/errors.js';
import { body, limitFrom, params, query, queryInt, str } from '../schemas.js';

/** The shape of a tag the palette completes: a letter, then letters, digits, underscores or hyphens. */
const TAG_NAME = /^[A-Za-z][A-Za-z0-9_-]*$/;

/**
 * The workspace's tag vocabulary, most used first; with `q`, the tags starting with it. Anyone creates a tag
 * (writing one in an intent does too); owners and admins delete one, which stops offering it.
 */
export default async function tagRoutes(app: FastifyInstance): Promise<void> {
  const { tags, clock, audit, db } = app.services;

  app.get<{ Querystring: { q?: string; limit?: string; offset?: string } }>(
    '/tags',
    { schema: { querystring: query({ q: str(60), limit: queryInt, offset: queryInt }) } },
    async (request) => {
      const { workspace } = membershipOf(request);
      const prefix = (request.query.q ?? '').trim().replace(/^#/, '');
      const offset = Number(request.query.offset ?? 0);
      const { rows, total } = tags.list(workspace.workspace_id, prefix, limitFrom(request.query.limit, 20, 200), offset);
      return { data: rows, total };
    },
  );

  app.post<{ Body: { name: string } }>('/tags', { schema: { body: body({ name: str(61, 1) }, ['name']) } }, async (request, reply) => {
    const { workspace, member } = membershipOf(request);
    const name = request.body.name.trim().replace(/^#/, '');
    if (!TAG_NAME.test(name) || name.length > 60) {
      throw badRequest('A tag starts with a letter and holds only letters, digits, hyphens and underscores (at most 60)');
    }
    const now = isoAt(clock.now());
    // The tag and its audit entry are written together.
    const { tag, existed } = db.transaction(() => {
      const made = tags.create(workspace.workspace_id, member.actor_id, name, now);
      if (!made.existed) audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action: 'create', entityType: 'tag', entityId: made.tag.tag_id, changes: { name: made.tag.name } }, now);
      return made;
    })();
    if (existed) throw conflict('TAG_EXISTS', `The tag #${tag.name} already exists`);
    reply.status(201);
    return { data: tag };
  });

  app.delete<{ Params: { id: string } }>('/tags/:id', { schema: { params: params('id') } }, async (request, reply) => {
    const { workspace, member } = membershipOf(request);
    requireManager(member);
    const now = isoAt(clock.now());
    const removed = db.transaction(() => {
      const tag = tags.find(workspace.workspace_id, request.params.id);
      if (!tag || !tags.remove(workspace.workspace_id, tag.tag_id, now)) return false;
      audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action: 'delete', entityType: 'tag', entityId: tag.tag_id, changes: { name: tag.name } }, now);
      return true;
    })();
    if (!removed) throw notFound('Tag');
    reply.status(204);
  });
}
