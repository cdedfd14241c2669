import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, rateLimited } from '../../../infra/errors.js';
import { bool, body, email, str } from '../schemas.js';

/** At most this many messages per person per hour. */
export const FEEDBACK_PER_HOUR = 5;
const HOUR_MS = 60 * 60 * 1000;

interface FeedbackBody {
  message: string;
  page?: string;
  anonymous?: boolean;
  name?: string;
  email?: string;
}

/** Quick feedback from the status bar; anonymous messages keep neither name, e-mail nor sender. */
export default async function feedbackRoutes(app: FastifyInstance): Promise<void> {
  const { feedback, clock } = app.services;

  app.post<{ Body: FeedbackBody }>(
    '/feedback',
    { schema: { body: body({ message: str(5000, 1), page: str(2000), anonymous: bool, name: str(200), email }, ['message']) } },
    async (request, reply) => {
      const { member, workspace } = membershipOf(request);
      const message = request.body.message.trim();
      if (message === '') throw badRequest('Message must not be blank');
      const now = clock.now();
      if (feedback.sendsSince(member.actor_id, isoAt(now - HOUR_MS)) >= FEEDBACK_PER_HOUR) throw rateLimited();
      const anonymous = request.body.anonymous === true;
      feedback.add(
        {
          workspace_id: workspace.workspace_id,
          actor_id: anonymous ? null : member.actor_id,
          name: anonymous ? null : (request.body.name ?? null),
          email: anonymous ? null : (request.body.email ?? null),
          message,
          page: request.body.page ?? null,
          created_at: isoAt(now),
        },
        member.actor_id,
      );
      reply.status(201);
      return { ok: true };
    },
  );
}
