import type { FastifyInstance } from 'fastify';
import type { TokenScope, UsageReport } from '../../../areas/agents/agents-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, int, oneOf, params, str } from '../schemas.js';

const budget = { type: ['number', 'null'], minimum: 0, maximum: 10_000_000 };
const tokenCount = int(0, 1_000_000_000_000);

/** Agents: registering, budgets and deactivation for owners and admins; usage reported by the agents themselves. */
export default async function agentRoutes(app: FastifyInstance): Promise<void> {
  const { agentsService } = app.services;

  app.get('/agents', { schema: {} }, async (request) => agentsService.list(membershipOf(request).member));

  app.get('/agents/usage', { schema: {} }, async (request) => ({ data: agentsService.usage(membershipOf(request).member) }));

  app.post<{ Body: { display_name: string; agent_slug: string; token_scope: TokenScope } }>(
    '/agents',
    {
      schema: {
        body: body({ display_name: str(200, 1), agent_slug: str(64, 1), token_scope: oneOf('report_only', 'workspace') }, ['display_name', 'agent_slug', 'token_scope']),
      },
    },
    async (request, reply) => {
      reply.status(201);
      return { data: agentsService.register(membershipOf(request).member, request.body) };
    },
  );

  // Report-only tokens may send this: an agent's own usage, recorded whatever its budget.
  app.post<{ Body: UsageReport }>(
    '/agents/usage',
    {
      config: { reportScope: true },
      schema: {
        body: body(
          { model: str(200, 1), input_tokens: tokenCount, output_tokens: tokenCount, cache_read_tokens: tokenCount, cache_write_tokens: tokenCount, cost_usd: { type: 'number', minimum: 0, maximum: 1_000_000 } },
          ['model', 'cost_usd'],
        ),
      },
    },
    async (request, reply) => {
      agentsService.report(membershipOf(request).member, request.body);
      reply.status(202);
      return { data: { accepted: true } };
    },
  );

  app.patch<{ Body: { workspace_budget_usd_monthly: number | null } }>(
    '/agents/budget',
    { schema: { body: body({ workspace_budget_usd_monthly: budget }, ['workspace_budget_usd_monthly']) } },
    async (request) => ({ data: agentsService.setWorkspaceBudget(membershipOf(request).member, request.body.workspace_budget_usd_monthly) }),
  );

  app.patch<{ Params: { id: string }; Body: { budget_usd_monthly: number | null } }>(
    '/agents/:id',
    { schema: { params: params('id'), body: body({ budget_usd_monthly: budget }, ['budget_usd_monthly']) } },
    async (request) => ({ data: agentsService.setAgentBudget(membershipOf(request).member, request.params.id, request.body.budget_usd_monthly) }),
  );

  app.delete<{ Params: { id: string } }>('/agents/:id', { schema: { params: params('id') } }, async (request, reply) => {
    agentsService.deactivate(membershipOf(request).member, request.params.id);
    reply.status(204);
  });
}
