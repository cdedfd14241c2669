// The audit log's filters, labels and paging state, free of React.
import type { Tone } from '../../core/ui/badge';

export interface AuditEvent {
  audit_id: string;
  action: string;
  actor_name: string | null;
  entity_type: string;
  entity_id: string | null;
  created_at: string;
  changes: Record<string, unknown> | null;
  metadata: Record<string, unknown> | null;
}

export const ENTITY_CHOICES: ReadonlyArray<[value: string, label: string]> = [
  ['session', 'Sessions'],
  ['goal', 'Goals'],
  ['task', 'Tasks'],
  ['project', 'Projects'],
  ['plate_item', 'Plate items'],
  ['team_member', 'Members'],
  ['workspace', 'Workspace'],
  ['connector', 'Connectors'],
  ['api_token', 'API tokens'],
  ['mfa', 'MFA'],
  ['tag', 'Tags'],
  ['document', 'Documents'],
];

export const ACTIONS = ['create', 'update', 'delete', 'archive', 'unarchive', 'invite', 'revoke', 'enable', 'disable', 'login', 'logout'];

export const RANGES: ReadonlyArray<[value: Range, label: string, hours: number | null]> = [
  ['24h', 'Last 24 hours', 24],
  ['7d', 'Last 7 days', 7 * 24],
  ['30d', 'Last 30 days', 30 * 24],
  ['90d', 'Last 90 days', 90 * 24],
  ['all', 'All time', null],
];
export type Range = '24h' | '7d' | '30d' | '90d' | 'all';

export interface AuditFilters {
  entityType: string | null;
  action: string | null;
  actorId: string | null;
  range: Range;
}

export const DEFAULT_FILTERS: AuditFilters = { entityType: null, action: null, actorId: null, range: '7d' };
export const PAGE_SIZE = 50;

const PAST_TENSE: Record<string, string> = {
  create: 'created', update: 'updated', delete: 'deleted', archive: 'archived', unarchive: 'unarchived', invite: 'invited',
  revoke: 'revoked', enable: 'enabled', disable: 'disabled', login: 'logged in', logout: 'logged out',
};

/** "created", "logged in"…; an action not listed reads as itself with "-ed" when it has no ending of its own. */
export function pastTense(action: string): string {
  return PAST_TENSE[action] ?? (action.endsWith('e') ? `${action}d` : `${action}ed`);
}

export const capitalised = (word: string) => word.charAt(0).toUpperCase() + word.slice(1);

const TONES: Record<string, Tone> = {
  create: 'success', invite: 'success', enable: 'success',
  update: 'info', login: 'info',
  delete: 'danger', revoke: 'danger', disable: 'danger',
  archive: 'warning', logout: 'warning',
};
export const actionTone = (action: string): Tone => TONES[action] ?? 'neutral';

/** A member as the actor filter names them: display name, else e-mail, else the first 8 characters of the id. */
export function actorLabel(member: { actor_id: string; display_name?: string | null; email?: string | null }): string {
  return member.display_name?.trim() || member.email?.trim() || member.actor_id.slice(0, 8);
}

/** The query of one page: the set filters, `from` for a bounded range, the page size, and the cursor. */
export function auditQuery(filters: AuditFilters, now: number, cursor: string | null): string {
  const params = new URLSearchParams();
  if (filters.entityType) params.set('entity_type', filters.entityType);
  if (filters.action) params.set('action', filters.action);
  if (filters.actorId) params.set('actor_id', filters.actorId);
  const hours = RANGES.find(([value]) => value === filters.range)?.[2] ?? null;
  if (hours !== null) params.set('from', new Date(now - hours * 3_600_000).toISOString());
  params.set('limit', String(PAGE_SIZE));
  if (cursor) params.set('cursor', cursor);
  return `/audit-log?${params.toString()}`;
}

export function summaryText(count: number, hasMore: boolean): string {
  return `${count} event${count === 1 ? '' : 's'}${hasMore ? ' (more available)' : ''}`;
}

/**
 * The log's pages. Each load carries the generation it was started in; a filter change starts a new
 * generation, so a page that arrives for older filters is discarded instead of mixed in.
 */
export interface AuditPages {
  generation: number;
  events: AuditEvent[];
  nextCursor: string | null;
  loading: 'first' | 'more' | null;
}

export const emptyPages = (generation: number): AuditPages => ({ generation, events: [], nextCursor: null, loading: 'first' });

export function withPage(pages: AuditPages, generation: number, page: { events: AuditEvent[]; nextCursor: string | null }, append: boolean): AuditPages {
  if (generation !== pages.generation) return pages;
  return { generation, events: append ? [...pages.events, ...page.events] : page.events, nextCursor: page.nextCursor, loading: null };
}
