import type { FastifyInstance } from 'fastify';
import { type ExtractRequest, extractTasks } from '../../../areas/extraction/task-extractor.js';
import { body, oneOf, str } from '../schemas.js';

const message = body({ role: oneOf('user', 'assistant'), content: str(20_000) }, ['role', 'content']);

/** Text to tasks for the scratch pad, by the server's own deterministic extractor. */
export default async function extractTasksRoutes(app: FastifyInstance): Promise<void> {
  app.post<{ Body: ExtractRequest }>(
    '/extract-tasks',
    {
      schema: {
        body: body(
          { source_text: str(50_000, 1), mode: oneOf('plate', 'project'), messages: { type: 'array', maxItems: 40, items: message } },
          ['source_text', 'mode'],
        ),
      },
    },
    async (request) => ({ data: extractTasks({ ...request.body, messages: request.body.messages ?? [] }) }),
  );
}
