import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';

/** The home page's figures: intentional-time ratio over 7 days and the number of active goals. */
export default async function dashboardRoutes(app: FastifyInstance): Promise<void> {
  app.get('/dashboard/status', { schema: {} }, async (request) => ({ data: app.services.dayService.status(membershipOf(request).member) }));
}
