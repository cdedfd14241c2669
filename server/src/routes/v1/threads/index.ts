import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';

/** Open work threads: recent closed sessions grouped by goal and project. */
export default async function threadRoutes(app: FastifyInstance): Promise<void> {
  app.get('/threads/open', { schema: {} }, async (request) => ({ data: app.services.dayService.openThreads(membershipOf(request).member) }));
}
