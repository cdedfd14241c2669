import type { FastifyRequest } from 'fastify';
import { redactSecrets } from './redaction.js';

/**
 * Log serializers: a request is logged by method, redacted URL and address only — never headers
 * (Authorization) or bodies (codes, refresh tokens).
 */
export const logSerializers = {
  req(request: FastifyRequest) {
    return {
      method: request.method,
      url: redactSecrets(request.url),
      remoteAddress: request.ip,
    };
  },
};
