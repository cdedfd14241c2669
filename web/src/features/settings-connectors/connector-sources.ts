// The activity sources a workspace can connect and the server's account of their states: small, as the sidebar's
// badge reads them on every page.
import { apiClient } from '../../core/api/api-client';

export type SourceType = 'github' | 'google_calendar' | 'jira' | 'outlook_calendar';

export interface SourceInfo {
  type: SourceType;
  label: string;
  provider: string;
  providerLabel: string;
}

/** Activity sources in display order. */
export const SOURCES: readonly SourceInfo[] = [
  { type: 'github', label: 'GitHub', provider: 'github', providerLabel: 'GitHub' },
  { type: 'google_calendar', label: 'Google Calendar', provider: 'google', providerLabel: 'Google' },
  { type: 'jira', label: 'Jira', provider: 'atlassian', providerLabel: 'Atlassian' },
  { type: 'outlook_calendar', label: 'Outlook Calendar', provider: 'microsoft', providerLabel: 'Microsoft' },
];

/** One source's state as the server lists it; a source it does not list is neither configured nor connected. */
export interface ConnectorState {
  source_type: string;
  configured?: boolean;
  connected?: boolean;
  source_id?: string | null;
  last_sync_at?: string | null;
  events_synced?: number | null;
  sync_error?: string | null;
  sync_mode?: string | null;
  sync_interval_seconds?: number | null;
}

export async function loadConnectorStates(): Promise<ConnectorState[]> {
  const reply = await apiClient.get<{ connectors?: ConnectorState[] }>('/connectors', { silent: true });
  return reply.connectors ?? [];
}
