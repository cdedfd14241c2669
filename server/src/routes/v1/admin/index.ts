import type { FastifyInstance, FastifyRequest } from 'fastify';
import { grantOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, conflict, found } from '../../../infra/errors.js';
import type { ConsoleWorkspaceRow } from '../../../areas/operator-console/console-repository.js';
import { OPERATOR_SESSION_HEADER, type Operator } from '../../../areas/operator-console/operator-access.js';
import { LOCAL_PLAN, WORKSPACE_PLANS } from '../../../areas/workspaces/workspace-service.js';
import { body, date, emptyBody, id, limitFrom, oneOf, params, query, queryInt, str } from '../schemas.js';

declare module 'fastify' {
  interface FastifyContextConfig {
    /** An operator route that needs no console session yet: the passkey ceremonies and the sign-in page's check. */
    withoutOperatorSession?: boolean;
  }
}

const AUDIT_LIMIT_MAX = 200;
const WORKSPACE_PAGE_MAX = 200;
const USAGE_ROWS_MAX = 5_000;
/** The longest date range the usage page asks for at once. */
const USAGE_RANGE_MAX_DAYS = 366;
const DAY_MS = 86_400_000;

// Ceremony answers are the browser's own WebAuthn JSON; the library checks their content.
const ceremonyResponse = { type: 'object', required: ['id', 'rawId', 'response', 'type'] };

function sessionToken(request: FastifyRequest): string | undefined {
  const header = request.headers[OPERATOR_SESSION_HEADER];
  return typeof header === 'string' && header !== '' ? header : undefined;
}

/** The console's row of a workspace; the owner's e-mail is never part of it. */
const workspaceRecord = (row: ConsoleWorkspaceRow) => ({ ...row, plan: row.plan ?? LOCAL_PLAN });

/**
 * The operator console: every route needs a signed-in user whose e-mail is an operator's and, past the passkey
 * sign-in, the console session in "X-Admin-Session-Token". Each action lands in the operator audit log.
 */
export default async function adminRoutes(app: FastifyInstance): Promise<void> {
  const { operatorConsole, workspaces, workspaceLifecycleService: lifecycle, config, clock } = app.services;
  const { operatorAccess, operatorAudit, passkeyCeremonies, consoleRepository, modelUsage, embeddingBackfill } = operatorConsole;
  const now = () => isoAt(clock.now());

  app.addHook('onRoute', (route) => {
    route.config = { ...(route.config as object), auth: 'user' } as typeof route.config;
  });
  app.addHook('onRequest', async (request) => {
    const operator = operatorAccess.operatorOf(grantOf(request));
    if (!request.routeOptions.config.withoutOperatorSession) operatorAccess.requireSession(grantOf(request), sessionToken(request));
    operators.set(request, operator);
  });
  const operators = new WeakMap<FastifyRequest, Operator>();
  const operatorOf = (request: FastifyRequest) => operators.get(request)!;

  const workspaceFor = (workspaceId: string) => found(workspaces.find(workspaceId), 'Workspace');
  const ownerOf = (workspaceId: string) => found(consoleRepository.owner(workspaceId), 'Workspace owner');

  // --- Passkey sign-in ---------------------------------------------------------------------------------

  app.get('/session', { config: { withoutOperatorSession: true } }, async (request) => {
    const operator = operatorOf(request);
    return { data: { email: operator.email, display_name: operator.display_name, has_passkey: passkeyCeremonies.hasPasskey(operator) } };
  });

  // A first passkey needs only the operator's sign-in; adding another needs a console session opened by one already held.
  const requireSessionToAddPasskey = (request: FastifyRequest) => {
    if (passkeyCeremonies.hasPasskey(operatorOf(request))) operatorAccess.requireSession(grantOf(request), sessionToken(request));
  };

  app.post('/webauthn/register/start', { config: { withoutOperatorSession: true }, schema: { body: emptyBody } }, async (request) => {
    requireSessionToAddPasskey(request);
    return { data: await passkeyCeremonies.registrationOptions(operatorOf(request)) };
  });

  app.post<{ Body: { response: never; device_label: string } }>(
    '/webauthn/register/finish',
    { config: { withoutOperatorSession: true }, schema: { body: body({ response: ceremonyResponse, device_label: str(60, 1) }, ['response', 'device_label']) } },
    async (request) => {
      requireSessionToAddPasskey(request);
      return { data: await passkeyCeremonies.register(operatorOf(request), request.body.response, request.body.device_label) };
    },
  );

  app.post('/webauthn/auth/start', { config: { withoutOperatorSession: true }, schema: { body: emptyBody } }, async (request) => ({
    data: await passkeyCeremonies.authenticationOptions(operatorOf(request)),
  }));

  app.post<{ Body: { response: never } }>(
    '/webauthn/auth/finish',
    { config: { withoutOperatorSession: true }, schema: { body: body({ response: ceremonyResponse }, ['response']) } },
    async (request) => ({ data: await passkeyCeremonies.authenticate(operatorOf(request), grantOf(request), request.body.response) }),
  );

  app.post('/sign-out', { schema: { body: emptyBody } }, async (request, reply) => {
    operatorAccess.endSession(sessionToken(request)!);
    operatorAudit.record({ actor: operatorOf(request), action: 'signed_out' }, now());
    return reply.status(204).send();
  });

  // --- Overview ----------------------------------------------------------------------------------------

  app.get('/info', async () => {
    const embeddingModel = config.languageModel?.embeddingModel ?? null;
    return {
      data: {
        version: config.build.version,
        commit: config.build.commit,
        counts: consoleRepository.counts(),
        embedding_model: embeddingModel,
        embedding_coverage: consoleRepository.embeddingCoverage(embeddingModel),
        backfill: embeddingBackfill.status(),
      },
    };
  });

  app.get('/violations', async () => ({
    data: consoleRepository.openViolations(200).map((row) => ({
      ...row,
      first_at: isoAt(row.first_at_ms),
      last_at: isoAt(row.last_at_ms),
    })),
  }));

  app.post<{ Params: { id: string } }>('/violations/:id/clear', { schema: { params: params('id'), body: emptyBody } }, async (request) => {
    const violationId = /^[0-9]{1,12}$/.test(request.params.id) ? Number(request.params.id) : NaN;
    const violation = found(Number.isNaN(violationId) ? null : consoleRepository.violation(violationId), 'Violation');
    if (violation.cleared_at_ms !== null) throw conflict('VIOLATION_CLEARED', 'This violation was already cleared');
    app.services.db.transaction(() => {
      consoleRepository.clearViolation(violation, clock.now());
      operatorAudit.record(
        { actor: operatorOf(request), action: 'violation_cleared', targetType: 'rate_limit', targetId: String(violation.violation_id), details: { limit: violation.bucket } },
        now(),
      );
    })();
    return { data: { violation_id: violation.violation_id, cleared: true } };
  });

  // This server holds no connector credentials, so no connector can fail (as GET /connectors lists none).
  app.get('/connector-errors', async () => ({ data: [] }));

  app.get<{ Querystring: { limit?: string } }>('/audit-log', { schema: { querystring: query({ limit: queryInt }) } }, async (request) => ({
    data: operatorAudit.latest(limitFrom(request.query.limit, 50, AUDIT_LIMIT_MAX)),
  }));

  // --- Workspaces --------------------------------------------------------------------------------------

  app.get<{ Querystring: { q?: string; limit?: string; offset?: string } }>(
    '/workspaces',
    { schema: { querystring: query({ q: str(100), limit: queryInt, offset: queryInt }) } },
    async (request) => {
      const limit = limitFrom(request.query.limit, 50, WORKSPACE_PAGE_MAX);
      const offset = Number(request.query.offset ?? 0);
      const { rows, total } = consoleRepository.workspaces(request.query.q?.trim() || null, limit, offset);
      return { data: rows.map(workspaceRecord), total, limit, offset, plans: WORKSPACE_PLANS };
    },
  );

  app.get('/workspaces/scheduled-deletions', async () => ({ data: consoleRepository.scheduledDeletions(WORKSPACE_PAGE_MAX).map(workspaceRecord) }));

  app.post<{ Params: { id: string } }>('/workspaces/:id/reveal-email', { schema: { params: params('id'), body: emptyBody } }, async (request) => {
    const workspace = workspaceFor(request.params.id);
    const owner = ownerOf(workspace.workspace_id);
    operatorAudit.record({ actor: operatorOf(request), action: 'email_revealed', targetType: 'workspace', targetId: workspace.workspace_id }, now());
    return { data: { workspace_id: workspace.workspace_id, owner_email: owner.email } };
  });

  app.post<{ Params: { id: string }; Body: { plan: string } }>(
    '/workspaces/:id/plan',
    { schema: { params: params('id'), body: body({ plan: oneOf(...WORKSPACE_PLANS) }, ['plan']) } },
    async (request) => {
      const workspace = workspaceFor(request.params.id);
      const from = workspace.plan ?? LOCAL_PLAN;
      const updated = app.services.db.transaction(() => {
        const row = workspaces.updateSettings(workspace.workspace_id, { plan: request.body.plan }, now())!;
        operatorAudit.record(
          { actor: operatorOf(request), action: 'plan_changed', targetType: 'workspace', targetId: workspace.workspace_id, details: { from, to: request.body.plan } },
          now(),
        );
        return row;
      })();
      return { data: { workspace_id: updated.workspace_id, plan: updated.plan ?? LOCAL_PLAN } };
    },
  );

  app.post<{ Params: { id: string }; Body: { confirm_slug: string } }>(
    '/workspaces/:id/schedule-deletion',
    { schema: { params: params('id'), body: body({ confirm_slug: str(100, 1) }, ['confirm_slug']) } },
    async (request) => {
      const workspace = workspaceFor(request.params.id);
      const updated = await lifecycle.scheduleDeletion(workspace, ownerOf(workspace.workspace_id), request.body.confirm_slug, 'operator');
      operatorAudit.record(
        { actor: operatorOf(request), action: 'deletion_scheduled', targetType: 'workspace', targetId: workspace.workspace_id, details: { due: updated.scheduled_deletion_at } },
        now(),
      );
      return { data: { workspace_id: updated.workspace_id, scheduled_deletion_at: updated.scheduled_deletion_at } };
    },
  );

  app.post<{ Params: { id: string } }>('/workspaces/:id/cancel-deletion', { schema: { params: params('id'), body: emptyBody } }, async (request) => {
    const workspace = workspaceFor(request.params.id);
    const updated = app.services.db.transaction(() => {
      const row = lifecycle.cancelDeletion(workspace, ownerOf(workspace.workspace_id));
      operatorAudit.record({ actor: operatorOf(request), action: 'deletion_cancelled', targetType: 'workspace', targetId: workspace.workspace_id }, now());
      return row;
    })();
    return { data: { workspace_id: updated.workspace_id, scheduled_deletion_at: updated.scheduled_deletion_at } };
  });

  app.post<{ Params: { id: string }; Body: { confirm_slug: string } }>(
    '/workspaces/:id/delete-now',
    { schema: { params: params('id'), body: body({ confirm_slug: str(100, 1) }, ['confirm_slug']) } },
    async (request) => {
      const workspace = workspaceFor(request.params.id);
      app.services.db.transaction(() => {
        lifecycle.deleteNow(workspace, request.body.confirm_slug);
        operatorAudit.record(
          { actor: operatorOf(request), action: 'workspace_deleted', targetType: 'workspace', targetId: workspace.workspace_id, details: { name: workspace.name, slug: workspace.slug } },
          now(),
        );
      })();
      return { data: { workspace_id: workspace.workspace_id, deleted: true } };
    },
  );

  // --- Model usage and embeddings ----------------------------------------------------------------------

  app.get<{ Querystring: { from?: string; to?: string; workspace_id?: string } }>(
    '/llm-usage',
    { schema: { querystring: query({ from: date, to: date, workspace_id: id }) } },
    async (request) => {
      const to = request.query.to ?? now().slice(0, 10);
      const from = request.query.from ?? isoAt(Date.parse(`${to}T00:00:00Z`) - 29 * DAY_MS).slice(0, 10);
      if (from > to) throw badRequest('The start date must not be after the end date');
      if (Date.parse(to) - Date.parse(from) > USAGE_RANGE_MAX_DAYS * DAY_MS) throw badRequest(`Choose a range of at most ${USAGE_RANGE_MAX_DAYS} days`);
      return { data: modelUsage.between(from, to, request.query.workspace_id ?? null, USAGE_ROWS_MAX), from, to };
    },
  );

  app.get('/backfill-embeddings', async () => ({ data: embeddingBackfill.status() }));

  app.post('/backfill-embeddings', { schema: { body: emptyBody } }, async (request, reply) => {
    const embeddingModel = config.languageModel?.embeddingModel ?? null;
    const countMissing = () => consoleRepository.embeddingCoverage(embeddingModel).reduce((sum, row) => sum + row.entries - row.embedded, 0);
    const wasRunning = embeddingBackfill.status().state === 'running';
    const progress = embeddingBackfill.start(countMissing);
    if (!wasRunning) {
      operatorAudit.record({ actor: operatorOf(request), action: 'backfill_started', targetType: 'embeddings', details: { missing: progress.total, model: embeddingModel } }, now());
    }
    return reply.status(202).send({ data: progress });
  });
}
