import { formatDuration } from '../plate/plate-dates';
import type { ProfileSession } from './member-profile-api';

const clock = (iso: string) => new Date(iso).toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit' });

/** "Tue 15 Dec · 09:30–10:15", or "… · 09:30 – now" while the session runs. */
export function sessionWhen(session: Pick<ProfileSession, 'started_at' | 'closed_at'>): string {
  const day = new Date(session.started_at).toLocaleDateString(undefined, { weekday: 'short', day: 'numeric', month: 'short' });
  return `${day} · ${clock(session.started_at)}–${session.closed_at ? clock(session.closed_at) : 'now'}`;
}

/** The session's length ("45m", "1h 5m"), or null while it runs or when unknown. */
export function sessionLength(session: Pick<ProfileSession, 'duration_min' | 'closed_at'>): string | null {
  if (session.duration_min === null || !session.closed_at) return null;
  return formatDuration(Math.max(0, session.duration_min));
}

/** What the row says in place of the intent: the intent, "Busy" for a private session, or that details are not shared. */
export function sessionTitle(session: Pick<ProfileSession, 'intent_text' | 'masked'>): string {
  if (session.masked) return 'Busy';
  return session.intent_text?.trim() || 'Session details are not shared';
}

/** Project and goal names, joined by "·" when both exist. */
export function workNames(session: Pick<ProfileSession, 'project_name' | 'goal_title'>): string {
  return [session.project_name, session.goal_title].filter(Boolean).join(' · ');
}
