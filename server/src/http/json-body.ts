import type { FastifyInstance } from 'fastify';
import { ApiError, badRequest } from '../infra/errors.js';

function refusePrototypeKeys(key: string, value: unknown): unknown {
  if (key === '__proto__' || key === 'constructor') throw badRequest(`Body must not contain the key "${key}"`);
  return value;
}

/**
 * JSON bodies. The web client sends the JSON content type even on calls without a body, so an empty
 * body reads as an empty object rather than an error.
 */
export function registerJsonBodies(app: FastifyInstance): void {
  app.removeContentTypeParser('application/json');
  app.addContentTypeParser('application/json', { parseAs: 'string' }, (_request, body, done) => {
    const text = (body as string).trim();
    if (text === '') return done(null, {});
    try {
      done(null, JSON.parse(text, refusePrototypeKeys));
    } catch (error) {
      // Syntax errors and too-deep nesting alike are the caller's fault.
      done(error instanceof ApiError ? error : badRequest('Body is not valid JSON'), undefined);
    }
  });
  app.addHook('preValidation', async (request) => {
    if (request.body === undefined && ['POST', 'PUT', 'PATCH'].includes(request.method)) request.body = {};
  });
}
