import type { FastifyInstance } from 'fastify';

/** Connectors to outside sources. None exists on this server yet, so the list of their states is empty. */
export default async function connectorRoutes(app: FastifyInstance): Promise<void> {
  app.get('/connectors', async () => ({ connectors: [] }));
}
