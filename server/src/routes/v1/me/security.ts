import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { found } from '../../../infra/errors.js';
import { body, emptyBody, params, str } from '../schemas.js';

const sixDigits = { type: 'string', pattern: '^[0-9]{6}$' };
/** An authenticator code or a recovery code. */
const secondFactor = str(40, 6);

/** The caller's signed-in devices, API tokens and two-factor setup. */
export default async function securityRoutes(app: FastifyInstance): Promise<void> {
  const { securityService, mfaService, users } = app.services;

  app.get('/me/sessions', { schema: {} }, async (request) => ({ data: securityService.devices(membershipOf(request).member) }));

  app.delete<{ Params: { id: string } }>('/me/sessions/:id', { schema: { params: params('id') } }, async (request, reply) => {
    securityService.signOutDevice(membershipOf(request).member, request.params.id);
    return reply.status(204).send();
  });

  app.get('/me/api-tokens', { schema: {} }, async (request) => ({ data: securityService.apiTokens(membershipOf(request).member) }));

  app.post<{ Body: { name: string } }>('/me/api-tokens', { schema: { body: body({ name: str(100, 1) }, ['name']) } }, async (request, reply) => {
    reply.status(201);
    return { data: securityService.createApiToken(membershipOf(request).member, request.body.name) };
  });

  app.delete<{ Params: { id: string } }>('/me/api-tokens/:id', { schema: { params: params('id') } }, async (request, reply) => {
    securityService.revokeApiToken(membershipOf(request).member, request.params.id);
    return reply.status(204).send();
  });

  app.get('/me/mfa', { schema: {} }, async (request) => ({ data: { enabled: mfaService.isEnabled(membershipOf(request).member.user_id) } }));

  app.post('/me/mfa/enroll/start', { schema: { body: emptyBody } }, async (request) => {
    const user = found(users.find(membershipOf(request).member.user_id), 'User');
    return { data: mfaService.startEnrolment(user) };
  });

  app.post<{ Body: { code: string } }>('/me/mfa/enroll/verify', { schema: { body: body({ code: sixDigits }, ['code']) } }, async (request) => {
    const { member } = membershipOf(request);
    const user = found(users.find(member.user_id), 'User');
    return { data: { recovery_codes: mfaService.verifyEnrolment(user, member, request.body.code) } };
  });

  app.post<{ Body: { code: string } }>('/me/mfa/disable', { schema: { body: body({ code: secondFactor }, ['code']) } }, async (request) => {
    const { member } = membershipOf(request);
    mfaService.disable(found(users.find(member.user_id), 'User'), member, request.body.code);
    return { data: { enabled: false } };
  });
}
