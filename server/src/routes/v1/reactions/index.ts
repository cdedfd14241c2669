import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { notFound } from '../../../infra/errors.js';
import { body, id, oneOf, params } from '../schemas.js';

export const REACTION_EMOJI = ['👍', '🔥', '❤️', '👀', '🚀', '👏'];

/** Emoji reactions on sessions, grouped per emoji. */
export default async function reactionRoutes(app: FastifyInstance): Promise<void> {
  const { reactions, entityDirectory, clock } = app.services;

  app.get<{ Params: { id: string } }>('/sessions/:id/reactions', { schema: { params: params('id') } }, async (request) => {
    const { member } = membershipOf(request);
    if (!entityDirectory.find(member.workspace_id, 'session', request.params.id)) throw notFound('Session');
    const groups = new Map<string, { emoji: string; count: number; reacted: boolean; own_reaction_id: string | null; actors: { display_name: string }[] }>();
    for (const row of reactions.onSession(member.workspace_id, request.params.id)) {
      const group = groups.get(row.emoji) ?? { emoji: row.emoji, count: 0, reacted: false, own_reaction_id: null, actors: [] };
      group.count += 1;
      group.actors.push({ display_name: row.display_name ?? 'Unknown' });
      if (row.actor_id === member.actor_id) {
        group.reacted = true;
        group.own_reaction_id = row.reaction_id;
      }
      groups.set(row.emoji, group);
    }
    return { data: [...groups.values()] };
  });

  app.post<{ Body: { session_id: string; emoji: string } }>(
    '/reactions',
    { schema: { body: body({ session_id: id, emoji: oneOf(...REACTION_EMOJI) }, ['session_id', 'emoji']) } },
    async (request, reply) => {
      const { member } = membershipOf(request);
      if (!entityDirectory.find(member.workspace_id, 'session', request.body.session_id)) throw notFound('Session');
      const reactionId = reactions.add(member.workspace_id, request.body.session_id, member.actor_id, request.body.emoji, isoAt(clock.now()));
      reply.status(201);
      return { data: { reaction_id: reactionId, session_id: request.body.session_id, emoji: request.body.emoji } };
    },
  );

  app.delete<{ Params: { id: string } }>('/reactions/:id', { schema: { params: params('id') } }, async (request, reply) => {
    const { member } = membershipOf(request);
    if (!reactions.removeOwn(member.workspace_id, request.params.id, member.actor_id)) throw notFound('Reaction');
    return reply.status(204).send();
  });
}
