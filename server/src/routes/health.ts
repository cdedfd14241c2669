import type { FastifyInstance } from 'fastify';

export default async function healthRoutes(app: FastifyInstance): Promise<void> {
  const { build } = app.services.config;
  app.get(
    '/health',
    {
      schema: {
        response: {
          200: {
            type: 'object',
            properties: { version: { type: 'string' }, commit: { type: 'string' }, built: { type: 'string' } },
          },
        },
      },
    },
    async () => ({ version: build.version, commit: build.commit, built: build.built }),
  );
}
