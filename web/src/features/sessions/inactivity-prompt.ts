// The server asks whether the user is still at a running session ("session.inactivity_check" notifications).
// The notification holder hands each such notification to `promptInactivity`; the session holder calls
// `dismissPromptsForOtherSessions` whenever the current session changes.
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { flashFaviconAttention } from '../../core/tab-icon/tab-icon';
import { sendHeartbeat } from './session-api';

export const INACTIVITY_CHECK = 'session.inactivity_check';
export const INACTIVITY_PROMPT_MS = 120_000;

export interface InactivityCheck {
  notification_id: string;
  type: string;
  read_at?: string | null;
  payload?: { session_id?: string; intent_preview?: string | null; auto_stop_at?: string | null };
}

export interface PromptContext {
  currentSessionId: string | null;
  sessionLoading: boolean;
  /** True for the notifications of the first load, where only prompts still ahead in time are shown. */
  firstLoad: boolean;
  now?: number;
}

/** Open prompts: notification id → the session it asks about. */
const openPrompts = new Map<string, string | undefined>();

function markRead(notificationId: string): Promise<unknown> {
  return apiClient.patch(`/notifications/${encodeURIComponent(notificationId)}/read`, undefined, { silent: true });
}

const pad = (value: number) => String(value).padStart(2, '0');

function autoStopTime(value: string | null | undefined): Date | null {
  if (!value) return null;
  const time = new Date(value);
  return Number.isNaN(time.getTime()) ? null : time;
}

export function inactivityPromptTexts(payload: InactivityCheck['payload'] = {}): { title: string; description: string } {
  const preview = payload.intent_preview?.trim();
  const stopAt = autoStopTime(payload.auto_stop_at);
  const when = stopAt ? ` around ${pad(stopAt.getHours())}:${pad(stopAt.getMinutes())}` : ' soon';
  return {
    title: preview ? `Still on “${preview}”?` : 'Still on your session?',
    description: `Zobrin will pause it${when} if you're away — tap “I'm here” to keep going.`,
  };
}

async function confirmPresence(notificationId: string): Promise<void> {
  markRead(notificationId).catch(() => {});
  try {
    await sendHeartbeat('active', { silent: true });
    toast.success('Got it — keeping your session running.');
  } catch {
    toast.error('Could not register activity');
  }
}

/** Shows the prompt for an unread inactivity check about the current session; a stale one is marked read. */
export function promptInactivity(check: InactivityCheck, context: PromptContext): void {
  if (check.type !== INACTIVITY_CHECK || check.read_at) return;
  const sessionId = check.payload?.session_id;
  const aboutCurrent = context.sessionLoading || (sessionId !== undefined && sessionId === context.currentSessionId);
  if (!aboutCurrent) {
    markRead(check.notification_id).catch(() => {});
    return;
  }
  if (context.firstLoad) {
    const stopAt = autoStopTime(check.payload?.auto_stop_at);
    if (!stopAt || stopAt.getTime() <= (context.now ?? Date.now())) return;
  }
  const { title, description } = inactivityPromptTexts(check.payload);
  openPrompts.set(check.notification_id, sessionId);
  toast(title, {
    id: check.notification_id,
    description,
    duration: INACTIVITY_PROMPT_MS,
    action: { label: "I'm here", onClick: () => void confirmPresence(check.notification_id) },
    onDismiss: () => openPrompts.delete(check.notification_id),
    onAutoClose: () => openPrompts.delete(check.notification_id),
  });
  flashFaviconAttention();
}

/** Closes the prompts about sessions other than the current one, marking them read. */
export function dismissPromptsForOtherSessions(currentSessionId: string | null): void {
  for (const [notificationId, sessionId] of [...openPrompts]) {
    if (sessionId === currentSessionId) continue;
    openPrompts.delete(notificationId);
    toast.dismiss(notificationId);
    markRead(notificationId).catch(() => {});
  }
}
