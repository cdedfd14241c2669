import type { FastifyInstance, FastifyRequest } from 'fastify';
import { deviceNameFromUserAgent } from '../../../areas/auth/device-name.js';
import { grantOf, membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { ApiError, found } from '../../../infra/errors.js';
import { body, email, emptyBody, id, oneOf, str } from '../schemas.js';

const deviceFields = { device_type: str(40, 1), device_name: str(100, 1) };
const secret = str(200, 1);
const PROVIDERS = ['google', 'github', 'microsoft'];
const PROVIDER_NAMES: Record<string, string> = { google: 'Google', github: 'GitHub', microsoft: 'Microsoft' };

type Device = { device_type?: string; device_name?: string };
/** The device a sign-in names, else the one its User-Agent header tells. */
const deviceOf = (input: Device, fallbackType: string, request: FastifyRequest) => ({
  type: input.device_type ?? fallbackType,
  name: input.device_name ?? deviceNameFromUserAgent(request.headers['user-agent']),
});

/** Sign-in, tokens and hand-offs. Sign-in and token answers are flat, not under `data`. */
export default async function authRoutes(app: FastifyInstance): Promise<void> {
  const { authService, users, accountMergeService } = app.services;
  const open = { auth: 'none' as const };

  app.post<{ Body: { email: string } }>(
    '/magic-link/request',
    { config: open, schema: { body: body({ email }, ['email']) } },
    async (request) => {
      await authService.requestSignIn(request.body.email, request.ip);
      return { ok: true };
    },
  );

  app.post<{ Body: { email: string; code: string } & Device }>(
    '/verify-code',
    { config: open, schema: { body: body({ email, code: { type: 'string', pattern: '^[0-9]{6}$' }, ...deviceFields }, ['email', 'code']) } },
    async (request) => authService.verifyCode(request.body.email, request.body.code, deviceOf(request.body, 'web', request), request.ip),
  );

  app.post<{ Body: { token: string } & Device }>(
    '/magic-link/verify',
    { config: open, schema: { body: body({ token: secret, ...deviceFields }, ['token']) } },
    async (request) => authService.verifyMagicLink(request.body.token, deviceOf(request.body, 'web', request)),
  );

  // The second step of a sign-in with two-factor on: an authenticator code or a recovery code.
  app.post<{ Body: { mfa_token: string; code: string } }>(
    '/mfa/verify',
    { config: open, schema: { body: body({ mfa_token: secret, code: str(40, 6) }, ['mfa_token', 'code']) } },
    async (request) => authService.verifySecondFactor(request.body.mfa_token, request.body.code, request.ip),
  );

  // Merging a second account: a code goes to the other address first, and the merge needs it back.
  app.post<{ Body: { secondary_email: string } }>(
    '/merge-accounts/request',
    { schema: { body: body({ secondary_email: email }, ['secondary_email']) } },
    async (request) => {
      await accountMergeService.requestCode(found(users.find(membershipOf(request).member.user_id), 'User'), request.body.secondary_email);
      return { ok: true };
    },
  );

  app.post<{ Body: { secondary_email: string; confirmation: 'MERGE'; code?: string } }>(
    '/merge-accounts',
    { schema: { body: body({ secondary_email: email, confirmation: oneOf('MERGE'), code: { type: 'string', pattern: '^[0-9]{6}$' } }, ['secondary_email', 'confirmation']) } },
    async (request) => {
      const { member } = membershipOf(request);
      accountMergeService.merge(found(users.find(member.user_id), 'User'), member, request.body.secondary_email, request.body.code);
      return { ok: true };
    },
  );

  app.post<{ Body: { refresh_token: string } & Device }>(
    '/refresh',
    { config: open, schema: { body: body({ refresh_token: secret, ...deviceFields }, ['refresh_token']) } },
    async (request) => authService.refresh(request.body.refresh_token),
  );

  app.post<{ Body: { refresh_token: string } }>(
    '/revoke',
    { config: open, schema: { body: body({ refresh_token: secret }, ['refresh_token']) } },
    async (request) => {
      authService.revoke(request.body.refresh_token);
      return { ok: true };
    },
  );

  app.post<{ Body: { workspace_selection_token: string; workspace_id: string } & Device }>(
    '/select-workspace',
    { config: open, schema: { body: body({ workspace_selection_token: secret, workspace_id: id, ...deviceFields }, ['workspace_selection_token', 'workspace_id']) } },
    async (request) => authService.selectWorkspace(request.body.workspace_selection_token, request.body.workspace_id, deviceOf(request.body, 'web', request)),
  );

  app.post<{ Body: { workspace_id: string } & Device }>(
    '/switch-workspace',
    { config: { auth: 'user' }, schema: { body: body({ workspace_id: id, ...deviceFields }, ['workspace_id']) } },
    async (request) => authService.switchWorkspace(grantOf(request), request.body.workspace_id, deviceOf(request.body, 'web', request)),
  );

  // Hand-offs: a signed-in page asks for a one-time code; another device exchanges it for its own tokens.
  for (const kind of ['web', 'desktop'] as const) {
    app.post('/' + kind + '/handoff', { schema: { body: emptyBody } }, async (request) => ({
      code: authService.createHandoff(kind, grantOf(request), null),
    }));
  }
  app.post<{ Body: { scope: 'report_only' | 'workspace' } }>(
    '/cli/handoff',
    { schema: { body: body({ scope: oneOf('report_only', 'workspace') }, ['scope']) } },
    async (request) => ({ code: authService.createHandoff('cli', grantOf(request), request.body.scope) }),
  );
  for (const kind of ['web', 'desktop', 'cli'] as const) {
    app.post<{ Body: { code: string } & Device }>(
      `/${kind}/exchange`,
      { config: open, schema: { body: body({ code: secret, ...deviceFields }, ['code']) } },
      async (request) => authService.exchangeHandoff(kind, request.body.code, deviceOf(request.body, kind, request)),
    );
  }

  app.post<{ Body: Record<string, string> }>(
    '/attribution',
    {
      config: { auth: 'user' },
      schema: {
        body: body({
          anonymous_id: str(200), utm_source: str(200), utm_medium: str(200), utm_campaign: str(200),
          utm_content: str(200), utm_term: str(200), referrer: str(2000), landing_page: str(2000),
        }),
      },
    },
    async (request) => {
      users.recordAttribution(grantOf(request).user_id, JSON.stringify(request.body), isoAt(app.services.clock.now()));
      return { ok: true };
    },
  );

  // Identity providers: none is configured on a local server, and each says so plainly.
  const providerNotConfigured = (provider: string) =>
    new ApiError(400, 'PROVIDER_NOT_CONFIGURED', `Sign-in with ${PROVIDER_NAMES[provider]} is not configured on this server. Use the e-mailed code instead.`);
  const providerParams = { type: 'object', properties: { provider: { enum: PROVIDERS } }, required: ['provider'] };
  app.get<{ Params: { provider: string } }>('/:provider', { config: open, schema: { params: providerParams } }, async (request) => {
    throw providerNotConfigured(request.params.provider);
  });
  app.get<{ Params: { provider: string } }>('/:provider/link', { schema: { params: providerParams } }, async (request) => {
    throw providerNotConfigured(request.params.provider);
  });
  app.post<{ Params: { provider: string } }>(
    '/:provider/callback',
    { config: open, schema: { params: providerParams, body: body({ code: secret, state: str(4000), ...deviceFields }, ['code']) } },
    async (request) => {
      throw providerNotConfigured(request.params.provider);
    },
  );
}
