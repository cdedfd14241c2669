import type { FastifyInstance } from 'fastify';
import { conflict, notFound } from '../../../infra/errors.js';

/** The outside sources a workspace can pull activity from, and the chat platforms it can install. */
const SOURCE_LABELS: Record<string, string> = {
  github: 'GitHub',
  google_calendar: 'Google Calendar',
  jira: 'Jira',
  outlook_calendar: 'Outlook Calendar',
};
const CHAT_LABELS: Record<string, string> = { slack: 'Slack', discord: 'Discord', msteams: 'Microsoft Teams', whatsapp: 'WhatsApp' };

/**
 * Connectors to outside sources and chat platforms. This server holds no credentials for any of them, so none
 * is configured: the lists are empty, and any step that would reach one answers a readable refusal naming it.
 */
export default async function connectorRoutes(app: FastifyInstance): Promise<void> {
  app.get('/connectors', async () => ({ connectors: [] }));
  app.get('/connectors/chat', async () => ({ data: [] }));

  const notConfigured = (request: { params: unknown }) => {
    const { type } = request.params as { type: string };
    const label = SOURCE_LABELS[type] ?? CHAT_LABELS[type];
    if (!label) throw notFound('Connector');
    throw conflict('CONNECTOR_NOT_CONFIGURED', `${label} is not available on this server: no credentials are configured for it.`);
  };
  for (const path of ['/connectors/:type/connect', '/connectors/:type/sync', '/connectors/:type/link', '/connectors/:type/callback']) {
    app.post(path, async (request) => notConfigured(request));
  }
  for (const path of ['/connectors/:type/events', '/connectors/:type/authorize', '/connectors/:type/connect']) {
    app.get(path, async (request) => notConfigured(request));
  }
  for (const path of ['/connectors/:type/disconnect', '/connectors/:type/unlink']) {
    app.delete(path, async (request) => notConfigured(request));
  }
}
