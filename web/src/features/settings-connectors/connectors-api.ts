import { apiClient } from '../../core/api/api-client';
import { navigateFullPage } from '../../core/api/page-location';
import type { ChatIntegration } from './connector-texts';

export const OAUTH_RETURN_KEY = 'zobrin_oauth_return_to';
export const OAUTH_PENDING_KEY = 'zobrin_oauth_pending_connector';
export const JOB_POLL_MS = 1500;
export const JOB_LIMIT_MS = 180_000;

export interface SyncedEvent {
  event_id: string;
  event_type: string;
  payload?: { title?: string | null; summary?: string | null } | null;
  occurred_at: string;
}

const silent = { silent: true } as const;

export const errorText = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

export async function loadChatIntegrations(): Promise<ChatIntegration[]> {
  const reply = await apiClient.get<{ data?: ChatIntegration[] }>('/connectors/chat', silent);
  return reply.data ?? [];
}

export function connectSource(type: string) {
  return apiClient.post<{ data?: { needs_oauth?: boolean; oauth_provider?: string } }>(`/connectors/${type}/connect`, {}, silent);
}

/** Sends the page to the provider's sign-in to link an account, coming back to `returnTo`. */
export async function linkProviderAccount(provider: string, returnTo: string): Promise<void> {
  sessionStorage.setItem(OAUTH_RETURN_KEY, returnTo);
  const link = await apiClient.get<{ url?: string; data?: { url?: string } }>(`/auth/${provider}/link`, silent);
  const url = link.url ?? link.data?.url;
  if (url) navigateFullPage(url);
}

export async function startJiraAuthorization(): Promise<void> {
  const reply = await apiClient.get<{ url?: string; data?: { url?: string } }>('/connectors/jira/authorize', silent);
  const url = reply.url ?? reply.data?.url;
  if (url) navigateFullPage(url);
}

export async function loadRecentEvents(type: string): Promise<SyncedEvent[]> {
  const reply = await apiClient.get<{ events?: SyncedEvent[]; data?: SyncedEvent[] }>(`/connectors/${type}/events?limit=10&offset=0`, silent);
  return reply.events ?? reply.data ?? [];
}

export const disconnectSource = (type: string) => apiClient.delete(`/connectors/${type}/disconnect`, silent);

type Job = { status: string; error_message?: string | null };
const FINISHED = new Set(['succeeded', 'failed', 'cancelled']);

/**
 * Starts a sync and follows its job until it ends: polled every 1.5 s for at most 180 s. Resolves when it
 * succeeded; rejects with the job's error, "Sync failed", or the time-out.
 */
export async function syncSource(type: string, wait: (ms: number) => Promise<void> = (ms) => new Promise((done) => setTimeout(done, ms))): Promise<void> {
  const started = await apiClient.post<{ job_id?: string; data?: { job_id?: string } }>(`/connectors/${type}/sync`, {}, silent);
  const jobId = started.job_id ?? started.data?.job_id;
  if (!jobId) throw new Error('Sync failed');
  for (let waited = 0; waited < JOB_LIMIT_MS; waited += JOB_POLL_MS) {
    await wait(JOB_POLL_MS);
    const reply = await apiClient.get<{ data?: Job } & Partial<Job>>(`/jobs/${encodeURIComponent(jobId)}`, silent);
    const job = reply.data ?? (reply as Job);
    if (!FINISHED.has(job.status)) continue;
    if (job.status === 'succeeded') return;
    throw new Error(job.error_message || 'Sync failed');
  }
  throw new Error(`Job ${jobId} did not finish within ${JOB_LIMIT_MS}ms`);
}

/** Chat installs and links. */
export async function startChatInstall(platform: 'slack' | 'discord'): Promise<void> {
  const reply = await apiClient.get<{ data?: { url?: string } }>(`/connectors/${platform}/connect`, silent);
  if (reply.data?.url) navigateFullPage(reply.data.url);
}

const CODE_PATHS: Record<'discord' | 'whatsapp' | 'msteams', string> = { discord: '/connectors/discord/link', whatsapp: '/connectors/whatsapp/link', msteams: '/connectors/msteams/connect' };
export const CODE_SUCCESS: Record<'discord' | 'whatsapp' | 'msteams', string> = { discord: 'Discord account linked', whatsapp: 'WhatsApp number linked', msteams: 'Teams organization connected' };

export type CodePlatform = keyof typeof CODE_PATHS;

export const sendChatCode = (platform: CodePlatform, code: string) => apiClient.post(CODE_PATHS[platform], { code: code.trim() }, silent);

export const disconnectChat = (platform: string) =>
  apiClient.delete(platform === 'whatsapp' ? '/connectors/whatsapp/unlink' : `/connectors/${platform}/disconnect`, silent);
