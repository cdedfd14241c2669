// The security page's server calls and records.
import { apiClient } from '../../core/api/api-client';

export interface SignedInSession {
  token_id: string;
  device_name: string | null;
  device_type: string;
  created_at: string;
  last_used_at: string;
}

export interface ApiToken {
  token_id: string;
  name: string;
  token_prefix: string;
  last_used_at?: string | null;
}

export const fetchSessions = async () => (await apiClient.get<{ data: SignedInSession[] }>('/me/sessions')).data ?? [];
export const fetchApiTokens = async () => (await apiClient.get<{ data: ApiToken[] }>('/me/api-tokens')).data ?? [];
export const fetchMfaEnabled = async () => (await apiClient.get<{ data: { enabled: boolean } }>('/me/mfa')).data.enabled;

/** A device's name, else its type ("web", "desktop"). */
export const deviceLabel = (session: SignedInSession) => session.device_name || session.device_type;

/** What the authenticator code fields keep of what is typed: digits, at most six. */
export const authenticatorDigits = (typed: string) => typed.replace(/\D/g, '').slice(0, 6);
