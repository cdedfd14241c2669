// The workspace address (slug) rules, shared by workspace settings and the page catalogue.

export const RESERVED_SLUGS = new Set([
  'admin', 'api', 'app', 'auth', 'billing', 'docs', 'health', 'help', 'login', 'logout', 'oauth', 'public',
  'settings', 'signup', 'static', 'support', 'v1', 'webhooks', 'www',
]);

/** The first broken rule's message, or null for a valid slug (already trimmed and lower-cased). */
export function slugProblem(slug: string): string | null {
  if (slug.length < 3 || slug.length > 63) return 'URL must be 3–63 characters';
  if (!/^[a-z0-9-]+$/.test(slug)) return 'Only lowercase letters, numbers, and hyphens';
  if (slug.startsWith('-') || slug.endsWith('-')) return 'Cannot start or end with a hyphen';
  if (slug.includes('--')) return 'No consecutive hyphens';
  if (!/[a-z]/.test(slug)) return 'Must contain at least one letter';
  if (RESERVED_SLUGS.has(slug)) return 'This URL is reserved';
  return null;
}

/** The same page under another slug: "/w/old/settings/workspace?tab=a#logo" → "/w/new/settings/workspace?tab=a#logo". */
export function addressUnderSlug(location: { pathname: string; search: string; hash: string }, slug: string): string {
  const rest = location.pathname.replace(/^\/w\/[^/]+/, '');
  return `/w/${slug}${rest}${location.search}${location.hash}`;
}
