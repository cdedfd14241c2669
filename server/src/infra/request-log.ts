import type { FastifyRequest } from 'fastify';

/** Query parameters that carry secrets; their values never reach the log. */
const SECRET_QUERY_KEYS = new Set(['token', 'code', 'magic_token', 'handoff', 'refresh_token', 'access_token', 'dev_token', 'dev_refresh']);

export const REDACTED = '[redacted]';

/** The URL with the values of secret-bearing query parameters replaced. */
export function redactUrl(url: string): string {
  const queryStart = url.indexOf('?');
  if (queryStart < 0) return url;
  const params = new URLSearchParams(url.slice(queryStart + 1));
  let changed = false;
  for (const key of [...params.keys()]) {
    if (SECRET_QUERY_KEYS.has(key.toLowerCase())) {
      params.set(key, REDACTED);
      changed = true;
    }
  }
  if (!changed) return url;
  return `${url.slice(0, queryStart)}?${params.toString().replaceAll(encodeURIComponent(REDACTED), REDACTED)}`;
}

/**
 * Log serializers: a request is logged by method, redacted URL and address only — never headers
 * (Authorization) or bodies (codes, refresh tokens).
 */
export const logSerializers = {
  req(request: FastifyRequest) {
    return {
      method: request.method,
      url: redactUrl(request.url),
      remoteAddress: request.ip,
    };
  },
};
