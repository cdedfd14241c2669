import type { FastifyInstance } from 'fastify';
import { forbidden, notFound } from '../../infra/errors.js';
import { normaliseEmail } from '../../areas/auth/auth-service.js';

const LOOPBACK = new Set(['127.0.0.1', '::1', '::ffff:127.0.0.1']);

/**
 * Development helpers for end-to-end tests. Off unless ZOBRIN_SERVER_DEV_OUTBOX is set, and then only
 * for callers on this machine.
 */
export default async function devRoutes(app: FastifyInstance): Promise<void> {
  const { config, outbox } = app.services;
  app.get<{ Querystring: { email: string; limit?: string } }>(
    '/outbox',
    {
      schema: {
        querystring: {
          type: 'object',
          required: ['email'],
          properties: { email: { type: 'string', minLength: 3, maxLength: 320 }, limit: { type: 'string', pattern: '^[0-9]{1,3}$' } },
        },
      },
    },
    async (request) => {
      if (!config.devOutbox) throw notFound('Route');
      if (!LOOPBACK.has(request.socket.remoteAddress ?? '')) throw forbidden('The outbox is only readable from this machine');
      const messages = outbox.listFor(normaliseEmail(request.query.email), Number(request.query.limit ?? 10));
      return {
        data: messages.map((message) => ({
          to: message.to_email,
          subject: message.subject,
          text: message.body,
          code: /\b(\d{6})\b/.exec(message.subject)?.[1] ?? null,
          link: /(https?:\/\/\S+)/.exec(message.body)?.[1] ?? null,
          created_at: message.created_at,
        })),
      };
    },
  );
}
