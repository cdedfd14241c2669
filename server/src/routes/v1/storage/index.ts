import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';

/** How much of the workspace's storage allowance its attachments use. */
export default async function storageRoutes(app: FastifyInstance): Promise<void> {
  const { attachmentsService } = app.services;
  app.get('/storage/usage', async (request) => ({ data: attachmentsService.usage(membershipOf(request).member) }));
}
