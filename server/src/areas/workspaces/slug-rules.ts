const RESERVED = new Set([
  'admin', 'api', 'app', 'auth', 'billing', 'docs', 'health', 'help', 'login', 'logout', 'oauth', 'public',
  'settings', 'signup', 'static', 'support', 'v1', 'webhooks', 'www',
]);

/** The workspace URL rule; answers the first broken rule's message, or null for a valid slug. */
export function slugProblem(slug: string): string | null {
  if (slug.length < 3 || slug.length > 63) return 'URL must be 3–63 characters';
  if (!/^[a-z0-9-]+$/.test(slug)) return 'Only lowercase letters, numbers, and hyphens';
  if (slug.startsWith('-') || slug.endsWith('-')) return 'Cannot start or end with a hyphen';
  if (slug.includes('--')) return 'No consecutive hyphens';
  if (!/[a-z]/.test(slug)) return 'Must contain at least one letter';
  if (RESERVED.has(slug)) return 'This URL is reserved';
  return null;
}

/** A valid slug derived from free text (a name or an e-mail's local part). */
export function slugBase(text: string): string {
  let slug = text
    .normalize('NFKD')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 50)
    .replace(/-+$/g, '');
  if (!/[a-z]/.test(slug)) slug = `workspace-${slug}`.replace(/-+$/g, '');
  if (slug.length < 3 || RESERVED.has(slug)) slug = `${slug}-team`.replace(/^-+/, '');
  return slug;
}
