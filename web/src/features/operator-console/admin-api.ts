// The operator console's server client: paths under "/v1/admin", the user's bearer token and, past the passkey
// sign-in, the console session token in "X-Admin-Session-Token". Failures become AdminApiError; 401 and 403
// also tell the console's listeners that the operator must sign in again.
import { ApiError, apiRequest } from '../../core/api/api-client';
import { getAccessToken } from '../../core/api/token-store';

export const ADMIN_SESSION_TOKEN_KEY = 'zobrin_admin_session_token';
export const ADMIN_SESSION_HEADER = 'X-Admin-Session-Token';
export const NOT_LOGGED_IN_MESSAGE = 'You must be logged into Zobrin first';
export const NO_ADMIN_SESSION_MESSAGE = 'No admin session — tap your passkey to sign in';

export class AdminApiError extends Error {
  readonly status: number;
  readonly code: string;

  constructor(status: number, code: string, message: string) {
    super(message);
    this.name = 'AdminApiError';
    this.status = status;
    this.code = code;
  }

  /** The server refused the operator: the console goes back to its sign-in. */
  get unauthorized(): boolean {
    return this.status === 401 || this.status === 403;
  }
}

export const getAdminSessionToken = () => sessionStorage.getItem(ADMIN_SESSION_TOKEN_KEY);
export const setAdminSessionToken = (token: string) => sessionStorage.setItem(ADMIN_SESSION_TOKEN_KEY, token);
export const clearAdminSessionToken = () => sessionStorage.removeItem(ADMIN_SESSION_TOKEN_KEY);

type UnauthorizedListener = (error: AdminApiError) => void;
const unauthorizedListeners = new Set<UnauthorizedListener>();

/** Calls the listener whenever a console call is refused with 401 or 403; returns the unsubscribe. */
export function onAdminUnauthorized(listener: UnauthorizedListener): () => void {
  unauthorizedListeners.add(listener);
  return () => unauthorizedListeners.delete(listener);
}

export interface AdminRequestOptions {
  method?: 'GET' | 'POST';
  body?: unknown;
  /** The passkey ceremonies and the sign-in page's check run before a console session exists. */
  withoutSession?: boolean;
}

function fail(error: AdminApiError): never {
  if (error.unauthorized) unauthorizedListeners.forEach((listener) => listener(error));
  throw error;
}

export async function adminRequest<T>(path: string, { method = 'GET', body, withoutSession = false }: AdminRequestOptions = {}): Promise<T> {
  if (!getAccessToken()) fail(new AdminApiError(401, 'NOT_LOGGED_IN', NOT_LOGGED_IN_MESSAGE));
  const headers: Record<string, string> = {};
  if (!withoutSession) {
    const session = getAdminSessionToken();
    if (!session) fail(new AdminApiError(401, 'NO_ADMIN_SESSION', NO_ADMIN_SESSION_MESSAGE));
    headers[ADMIN_SESSION_HEADER] = session;
  }
  try {
    return await apiRequest<T>(`/v1/admin${path}`, {
      method,
      headers,
      silent: true,
      ...(method === 'POST' ? { body: JSON.stringify(body ?? {}) } : {}),
    });
  } catch (error) {
    if (error instanceof ApiError) fail(new AdminApiError(error.status, error.code, error.message));
    throw error;
  }
}

// --- What the console reads and changes -------------------------------------------------------------------

export interface CoverageRow {
  entity_type: string;
  entries: number;
  embedded: number;
}

export interface BackfillProgress {
  state: 'idle' | 'running' | 'done' | 'failed';
  total: number;
  embedded: number;
  started_at: string | null;
  finished_at: string | null;
  error: string | null;
}

export interface ServerInfo {
  version: string;
  commit: string;
  counts: { workspaces: number; users: number; sessions: number };
  embedding_model: string | null;
  embedding_coverage: CoverageRow[];
  backfill: BackfillProgress;
}

export interface Violation {
  violation_id: number;
  bucket: string;
  key: string;
  count: number;
  first_at: string;
  last_at: string;
}

export interface ConnectorError {
  connector: string;
  workspace_id: string;
  message: string;
  at: string;
}

export interface AuditEvent {
  event_id: number;
  actor_email: string;
  action: string;
  target_type: string | null;
  target_id: string | null;
  details: Record<string, unknown>;
  created_at: string;
}

export interface ConsoleWorkspace {
  workspace_id: string;
  name: string;
  slug: string;
  plan: string;
  member_count: number;
  created_at: string;
  archived_at: string | null;
  scheduled_deletion_at: string | null;
}

export interface WorkspacePage {
  data: ConsoleWorkspace[];
  total: number;
  limit: number;
  offset: number;
  plans: string[];
}

export interface ModelUsageRow {
  day: string;
  workspace_id: string;
  workspace_name: string | null;
  provider: string;
  model: string;
  feature: string;
  calls: number;
  input_tokens: number;
  output_tokens: number;
}

export interface OperatorIdentity {
  email: string;
  display_name: string;
  has_passkey: boolean;
}

const data = <T>(promise: Promise<{ data: T }>) => promise.then((answer) => answer.data);
const post = (body?: unknown) => ({ method: 'POST' as const, body });

export const adminApi = {
  session: () => data(adminRequest<{ data: OperatorIdentity }>('/session', { withoutSession: true })),
  info: () => data(adminRequest<{ data: ServerInfo }>('/info')),
  violations: () => data(adminRequest<{ data: Violation[] }>('/violations')),
  clearViolation: (id: number) => adminRequest(`/violations/${id}/clear`, post()),
  connectorErrors: () => data(adminRequest<{ data: ConnectorError[] }>('/connector-errors')),
  auditLog: () => data(adminRequest<{ data: AuditEvent[] }>('/audit-log?limit=50')),
  workspaces: (query: { q?: string; offset?: number; limit?: number } = {}) => {
    const params = new URLSearchParams();
    if (query.q) params.set('q', query.q);
    params.set('limit', String(query.limit ?? 50));
    params.set('offset', String(query.offset ?? 0));
    return adminRequest<WorkspacePage>(`/workspaces?${params.toString()}`);
  },
  revealEmail: (id: string) => data(adminRequest<{ data: { owner_email: string } }>(`/workspaces/${encodeURIComponent(id)}/reveal-email`, post())),
  changePlan: (id: string, plan: string) => adminRequest(`/workspaces/${encodeURIComponent(id)}/plan`, post({ plan })),
  scheduleDeletion: (id: string, confirmSlug: string) =>
    adminRequest(`/workspaces/${encodeURIComponent(id)}/schedule-deletion`, post({ confirm_slug: confirmSlug })),
  scheduledDeletions: () => data(adminRequest<{ data: ConsoleWorkspace[] }>('/workspaces/scheduled-deletions')),
  cancelDeletion: (id: string) => adminRequest(`/workspaces/${encodeURIComponent(id)}/cancel-deletion`, post()),
  deleteNow: (id: string, confirmSlug: string) => adminRequest(`/workspaces/${encodeURIComponent(id)}/delete-now`, post({ confirm_slug: confirmSlug })),
  llmUsage: (from: string, to: string, workspaceId?: string) => {
    const params = new URLSearchParams({ from, to });
    if (workspaceId) params.set('workspace_id', workspaceId);
    return data(adminRequest<{ data: ModelUsageRow[] }>(`/llm-usage?${params.toString()}`));
  },
  backfillStatus: () => data(adminRequest<{ data: BackfillProgress }>('/backfill-embeddings')),
  startBackfill: () => data(adminRequest<{ data: BackfillProgress }>('/backfill-embeddings', post())),
  signOut: () => adminRequest('/sign-out', post()),
};
