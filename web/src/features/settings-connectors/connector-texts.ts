// What the connectors page says about each source and chat platform: descriptions, badges, ages and sync estimates.
import type { ConnectorState, SourceType } from './connector-sources';

/** What each source brings in, as the page describes it. */
export const SOURCE_DESCRIPTIONS: Record<SourceType, string> = {
  github: 'Track commits, pull requests, code reviews, and branch activity',
  google_calendar: 'Import meetings and calendar events as reactive sessions',
  jira: 'Import issues assigned to you as Zobrin tasks; keep status in sync',
  outlook_calendar: 'Import meetings and calendar events from Microsoft Outlook as reactive sessions',
};

export type BadgeTone = 'neutral' | 'success' | 'warning' | 'danger';

export function sourceBadge(state: ConnectorState | undefined): { text: string; tone: BadgeTone } {
  if (!state?.configured) return { text: 'Not available', tone: 'neutral' };
  if (!state.connected) return { text: 'Not connected', tone: 'neutral' };
  if (state.sync_error) return { text: 'Sync error', tone: 'danger' };
  return { text: 'Connected', tone: 'success' };
}

export const notAvailableText = (label: string) =>
  `This connector is not available. Your workspace administrator needs to configure OAuth credentials for ${label} before it can be used.`;

/** How long ago: "Never", "Just now", "{n}m ago", "{n}h ago" within a day, else the local date. */
export function ageText(iso: string | null | undefined, now: number): string {
  if (!iso) return 'Never';
  const at = Date.parse(iso);
  if (Number.isNaN(at)) return 'Never';
  const seconds = Math.max(0, (now - at) / 1000);
  if (seconds < 60) return 'Just now';
  if (seconds < 3600) return `${Math.floor(seconds / 60)}m ago`;
  if (seconds < 86_400) return `${Math.floor(seconds / 3600)}h ago`;
  return new Date(at).toLocaleDateString();
}

/** The "Next sync" estimate and its title, or null when the interval is unknown. */
export function nextSyncText(state: ConnectorState, now: number): { text: string; title: string } | null {
  if (state.sync_mode === 'disabled') return { text: 'manual only', title: "Automatic sync is off for this deployment. Use 'Sync now' to refresh." };
  const interval = state.sync_interval_seconds;
  if (!interval || interval <= 0) return null;
  const title = `Auto-sync every ${Math.round(interval / 60)} min. Use "Sync now" to run immediately.`;
  const last = state.last_sync_at ? Date.parse(state.last_sync_at) : Number.NaN;
  if (Number.isNaN(last)) return { text: 'any moment', title };
  const remaining = (last + interval * 1000 - now) / 1000;
  if (remaining <= 0) return { text: 'any moment', title };
  if (remaining < 30) return { text: 'less than a minute', title };
  if (remaining < 3600) return { text: `~${Math.max(1, Math.round(remaining / 60))}m`, title };
  return { text: `~${Math.round(remaining / 3600)}h`, title };
}

const EVENT_TYPES: Record<string, string> = {
  meeting: 'Meeting', appointment: 'Appointment', focus_time: 'Focus time', out_of_office: 'Out of office', other: 'Other',
};

export function eventTypeLabel(type: string): string {
  return EVENT_TYPES[type] ?? type.split('_').map((word) => word.charAt(0).toUpperCase() + word.slice(1)).join(' ');
}

/** An error that means the user has no account of the provider linked yet. */
export const needsAccountLink = (message: string) => /oauth|account linked|sign in/i.test(message);
/** A sync error that a new sign-in with the provider mends. */
export const needsReconnect = (syncError: string) => /expired|reconnect|authentication failed|access denied/i.test(syncError);

export type ChatPlatform = 'slack' | 'discord' | 'msteams' | 'whatsapp';

export interface ChatInfo {
  platform: ChatPlatform;
  label: string;
  description: string;
  guide: string;
}

export const CHAT_PLATFORMS: readonly ChatInfo[] = [
  { platform: 'slack', label: 'Slack', description: 'Run /zobrin commands, assign work to teammates, and get session nudges as DMs', guide: 'slack' },
  { platform: 'discord', label: 'Discord', description: '/zobrin slash commands in your server plus bot DMs for notifications', guide: 'discord' },
  { platform: 'msteams', label: 'Microsoft Teams', description: 'Message the Zobrin bot to start/stop sessions; proactive notifications', guide: 'teams' },
  { platform: 'whatsapp', label: 'WhatsApp', description: "Text your work like you'd text a colleague — start, stop, status from the app you already have open", guide: 'whatsapp' },
];

export interface ChatIntegration {
  platform: string;
  name?: string | null;
  configured?: boolean;
  connected?: boolean;
  linked?: boolean;
  number?: string | null;
}

/** The notice after a Slack or Discord install returns to the page with its result in the address. */
export function installNotice(label: string, result: string): { tone: 'success' | 'info' | 'error'; text: string } {
  if (result === 'connected') return { tone: 'success', text: `${label} connected` };
  if (result === 'denied') return { tone: 'info', text: `${label} install was cancelled` };
  if (result === 'team_in_use') return { tone: 'error', text: `That ${label} workspace is already connected to another Zobrin workspace` };
  return { tone: 'error', text: `${label} install failed — try again` };
}

/** Whether a chat card shows the connect-code form. */
export function showsCodeForm(chat: ChatIntegration): boolean {
  if (chat.platform === 'msteams') return !chat.connected;
  if (chat.platform === 'whatsapp') return !chat.linked;
  if (chat.platform === 'discord') return Boolean(chat.connected) && !chat.linked;
  return false;
}
