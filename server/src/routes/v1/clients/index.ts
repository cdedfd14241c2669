import type { FastifyInstance } from 'fastify';
import { clientChanges } from '../../../areas/clients/client-details.js';
import type { ClientChanges, ClientRow } from '../../../areas/clients/clients-repository.js';
import { requireManager } from '../../../areas/workspaces/workspace-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, found } from '../../../infra/errors.js';
import { body, bool, nullableStr, oneOf, params, query, str } from '../schemas.js';

export function clientRecord(client: ClientRow) {
  return { ...client, is_active: client.is_active === 1 };
}

const details = {
  contact_name: nullableStr(200),
  email: nullableStr(320),
  phone: nullableStr(50),
  website: nullableStr(2048),
  address: nullableStr(1000),
  description: nullableStr(5000),
  notes: nullableStr(20_000),
};

/** Who the work is for: everyone lists the clients; owners and admins create, edit, deactivate and reactivate. */
export default async function clientRoutes(app: FastifyInstance): Promise<void> {
  const { clients, clock, db } = app.services;

  app.get<{ Querystring: { active?: 'true' | 'false' } }>(
    '/clients',
    { schema: { querystring: query({ active: oneOf('true', 'false') }) } },
    async (request) => ({
      data: clients.list(membershipOf(request).workspace.workspace_id, request.query.active === 'true').map(clientRecord),
    }),
  );

  app.get<{ Params: { id: string } }>('/clients/:id', { schema: { params: params('id') } }, async (request) => ({
    data: clientRecord(found(clients.find(membershipOf(request).workspace.workspace_id, request.params.id), 'Client')),
  }));

  app.post<{ Body: ClientChanges & { name: string } }>(
    '/clients',
    { schema: { body: body({ name: str(200, 1), ...details }, ['name']) } },
    async (request, reply) => {
      const { workspace, member } = membershipOf(request);
      requireManager(member);
      const { name, ...rest } = clientChanges(request.body);
      if (!name) throw badRequest('A client needs a name');
      const now = isoAt(clock.now());
      const client = db.transaction(() => {
        const created = clients.create(workspace.workspace_id, member.actor_id, String(name), now);
        return Object.keys(rest).length > 0 ? clients.update(workspace.workspace_id, created.client_id, rest, now)! : created;
      })();
      reply.status(201);
      return { data: clientRecord(client) };
    },
  );

  app.patch<{ Params: { id: string }; Body: ClientChanges }>(
    '/clients/:id',
    { schema: { params: params('id'), body: body({ name: str(200, 1), ...details, is_active: bool }) } },
    async (request) => {
      const { workspace, member } = membershipOf(request);
      requireManager(member);
      found(clients.find(workspace.workspace_id, request.params.id), 'Client');
      const updated = clients.update(workspace.workspace_id, request.params.id, clientChanges(request.body), isoAt(clock.now()))!;
      return { data: clientRecord(updated) };
    },
  );
}
