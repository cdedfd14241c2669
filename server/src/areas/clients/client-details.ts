import { badRequest } from '../../infra/errors.js';
import type { ClientChanges } from './clients-repository.js';

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** A web address as stored: http or https only (it is shown as a link); a bare host gets https. */
export function normaliseWebsite(text: string): string {
  const withScheme = /^[a-z][a-z0-9+.-]*:/i.test(text) ? text : `https://${text}`;
  let url: URL;
  try {
    url = new URL(withScheme);
  } catch {
    throw badRequest('The web site must be a web address such as https://example.com');
  }
  if ((url.protocol !== 'http:' && url.protocol !== 'https:') || !url.hostname.includes('.')) {
    throw badRequest('The web site must be a web address such as https://example.com');
  }
  return url.href;
}

/**
 * The changes a client edit asks for, with texts trimmed and blank ones cleared. The name must stay; the
 * e-mail and web site must be real addresses.
 */
export function clientChanges(input: ClientChanges): ClientChanges {
  const changes: ClientChanges = {};
  for (const [field, value] of Object.entries(input) as [keyof ClientChanges, string | boolean | null][]) {
    changes[field] = typeof value === 'string' ? value.trim() || null : value;
  }
  if ('name' in changes && !changes.name) throw badRequest('A client needs a name');
  if (typeof changes.email === 'string' && !EMAIL.test(changes.email)) throw badRequest('The e-mail must be an address such as ana@example.com');
  if (typeof changes.website === 'string') changes.website = normaliseWebsite(changes.website);
  return changes;
}
