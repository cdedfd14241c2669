/** Days between scheduling a workspace's deletion and the deletion itself (the server's grace period). */
export const DELETION_GRACE_DAYS = 30;

/** Whether what the owner typed is the workspace URL (its slug), as the server compares it. */
export function confirmsWorkspaceUrl(typed: string, slug: string): boolean {
  return typed.trim().toLowerCase() === slug;
}

/** A stored instant as a local calendar date ("17 Jan 2027"). */
export function localDay(iso: string): string {
  return new Date(iso).toLocaleDateString(undefined, { day: 'numeric', month: 'short', year: 'numeric' });
}
