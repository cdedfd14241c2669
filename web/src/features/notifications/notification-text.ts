// What the notification list shows for each type, where an entry leads, and how old it reads.
import { type AppNotification, notificationType, payloadOf, payloadText } from './notification-types';

const pad = (value: number) => String(value).padStart(2, '0');

function clockTime(value: string | undefined): string | undefined {
  if (!value) return undefined;
  const time = new Date(value);
  return Number.isNaN(time.getTime()) ? undefined : `${time.getHours()}:${pad(time.getMinutes())}`;
}

function numberOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function reminderKind(entityType: string | undefined): string {
  return entityType ? entityType.replace('_', ' ') : 'item';
}

interface Inference {
  inference_type?: unknown;
  predicted_value?: { project_name?: unknown; goal_title?: unknown; thread_label?: unknown } | null;
}

function inferenceText(n: AppNotification): string | undefined {
  const inferences = payloadOf(n).inferences;
  if (!Array.isArray(inferences)) return undefined;
  const parts = (inferences as Inference[]).map((inference) => {
    const value = inference.predicted_value ?? {};
    const name = [value.project_name, value.goal_title, value.thread_label].find((v) => typeof v === 'string' && v !== '');
    const type = String(inference.inference_type ?? '');
    return name ? `${type}: ${name as string}` : type;
  });
  const label = payloadText(n, 'entity_label');
  return `Suggested ${parts.join(', ')}${label ? ` for "${label}"` : ''}`;
}

/** The text of a list entry, per type with its fallbacks. */
export function notificationText(n: AppNotification): string {
  const type = notificationType(n);
  const text = (key: string) => payloadText(n, key);
  const payload = payloadOf(n);
  switch (type) {
    case 'session_reaction':
      return `${text('reactor_name') ?? 'Someone'} reacted ${text('emoji') ?? ''} to your session`;
    case 'session_comment':
      return `${text('commenter_name') ?? 'Someone'} commented on your session`;
    case 'reminder.due': {
      const note = text('note');
      return `Reminder — ${reminderKind(text('entity_type'))}${note ? `: ${note}` : ''}`;
    }
    case 'session.inactivity_check': {
      const preview = text('intent_preview');
      const subject = preview ? `"${preview}"` : 'this session';
      return `Still on ${subject}? Zobrin will pause it in ${numberOr(payload.grace_minutes, 10)}m unless you check in.`;
    }
    case 'no_active_session_prompt':
      return `You've been active for ${numberOr(payload.quiet_minutes, 60)}+ min without picking a task. Start a session?`;
    case 'workspace_invite':
      return `Invite sent to ${text('recipient_name') ?? 'a teammate'}`;
    case 'magic_link':
      return 'Magic link login requested';
    case 'welcome': {
      const body = text('body');
      return `${text('headline') ?? 'Welcome to Zobrin'}${body ? ` — ${body}` : ''}`;
    }
    case 'session_auto_started': {
      const origin = payload.reason === 'github_activity' ? 'GitHub activity' : 'calendar meeting';
      const parked = text('parked_title');
      const resumes = clockTime(text('resumes_at'));
      return (
        `Session auto-started from ${origin}: "${text('title') ?? 'a meeting'}"` +
        (parked ? ` — "${parked}" is on hold` : '') +
        (resumes ? `, resumes ${resumes}` : '')
      );
    }
    case 'session_auto_resumed': {
      const before = numberOr(payload.worked_min_before, 0);
      return (
        `Back on "${text('title') ?? 'your session'}" — "${text('after_title') ?? 'the meeting'}" ended.` +
        (before > 0 ? ` ${before}m before, counting again now.` : '')
      );
    }
    case 'session_not_resumed':
      return `"${text('after_title') ?? 'the meeting'}" ended — "${text('title') ?? 'your session'}"'s slot is over, so it wasn't resumed`;
    default: {
      const fromPayload = text('message') ?? text('title');
      if (fromPayload) return fromPayload;
      if (type === 'inference.ready') {
        const inferred = inferenceText(n);
        if (inferred) return inferred;
      }
      return type ? type.replace(/[_.]/g, ' ') : 'Notification';
    }
  }
}

/** Where clicking the entry leads (an unprefixed in-app path), or null when it leads nowhere. */
export function notificationTarget(n: AppNotification): string | null {
  const type = notificationType(n);
  if (type === 'reminder.due') {
    const id = payloadText(n, 'entity_id');
    switch (payloadText(n, 'entity_type')) {
      case 'session':
        return id ? `/sessions/${encodeURIComponent(id)}` : null;
      case 'task':
        return id ? `/tasks/${encodeURIComponent(id)}` : null;
      case 'plate_item':
        return '/';
      default:
        return null;
    }
  }
  const sessionId = payloadText(n, 'session_id');
  return sessionId ? `/sessions/${encodeURIComponent(sessionId)}` : null;
}

/** "just now" under a minute, "{m}m ago" under an hour, "{h}h ago" under a day, else "{d}d ago". */
export function notificationAge(createdAt: string, now = Date.now()): string {
  const seconds = Math.max(0, (now - new Date(createdAt).getTime()) / 1000);
  if (!Number.isFinite(seconds) || seconds < 60) return 'just now';
  if (seconds < 3600) return `${Math.floor(seconds / 60)}m ago`;
  if (seconds < 86_400) return `${Math.floor(seconds / 3600)}h ago`;
  return `${Math.floor(seconds / 86_400)}d ago`;
}
