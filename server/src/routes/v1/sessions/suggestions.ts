import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { limitFrom, query, queryInt, str } from '../schemas.js';

/** What the caller worked on before, one entry per distinct intent, newest first (the start palette). */
export default async function sessionSuggestionRoutes(app: FastifyInstance): Promise<void> {
  const { sessionSuggestions } = app.services;

  app.get<{ Querystring: { q?: string; limit?: string } }>(
    '/sessions/suggestions',
    { schema: { querystring: query({ q: str(200), limit: queryInt }) } },
    async (request) => {
      const { member } = membershipOf(request);
      const rows = sessionSuggestions.latestIntents(member.actor_id, request.query.q ?? null, limitFrom(request.query.limit, 10, 50));
      return {
        data: rows.map((row) => ({
          session_id: row.session_id,
          intent_text: row.intent_text,
          user_tags: JSON.parse(row.user_tags_json) as string[],
          goal_id: row.goal_id,
          project_id: row.project_id,
          project_name: row.project_name,
          started_at: row.started_at,
        })),
      };
    },
  );
}
