// Server calls of the time editor.
import { apiClient } from '../../core/api/api-client';
import type { SessionRecord } from '../sessions/session-types';
import type { Neighbour } from './editor-rules';
import type { TimeWindow } from './editor-window';

export type TimesReply = SessionRecord & { trimmed_count?: number; archived_count?: number };

export async function patchTimes(sessionId: string, patch: Record<string, unknown>): Promise<TimesReply> {
  return (await apiClient.patch<{ data: TimesReply }>(`/sessions/${encodeURIComponent(sessionId)}/times`, patch)).data;
}

interface TimelineEntry {
  session_id?: string;
  intent_text: string;
  started_at: string;
  ended_at?: string | null;
}

const pad = (value: number) => String(value).padStart(2, '0');
const localDate = (date: Date) => `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;

/** The local days a window touches (at most three: it spans no more than 48 hours). */
export function windowDays(window: TimeWindow): string[] {
  const days: string[] = [];
  const day = new Date(window.start);
  day.setHours(0, 0, 0, 0);
  while (day.getTime() < window.end && days.length < 3) {
    days.push(localDate(day));
    day.setDate(day.getDate() + 1);
  }
  return days;
}

interface ListedSession {
  session_id: string;
  intent_text: string;
  started_at: string;
  closed_at: string | null;
}

/** The most recent sessions that touch the window: the fallback where the day timeline cannot be read. */
async function recentSessionsIn(window: TimeWindow): Promise<TimelineEntry[]> {
  const reply = await apiClient.get<{ data: ListedSession[] }>('/sessions?limit=100');
  return reply.data
    .filter((s) => new Date(s.started_at).getTime() < window.end && (s.closed_at === null || new Date(s.closed_at).getTime() > window.start))
    .map((s) => ({ session_id: s.session_id, intent_text: s.intent_text, started_at: s.started_at, ended_at: s.closed_at }));
}

/** The user's sessions on the days of the window, from the day timeline (else from the recent sessions). */
export async function loadNeighbours(window: TimeWindow): Promise<Neighbour[]> {
  let days: TimelineEntry[][];
  try {
    days = await Promise.all(windowDays(window).map((date) => apiClient.get<{ data: TimelineEntry[] }>(`/timeline?date=${date}`).then((reply) => reply.data)));
  } catch {
    days = [await recentSessionsIn(window).catch(() => [])];
  }
  const seen = new Set<string>();
  const neighbours: Neighbour[] = [];
  for (const entry of days.flat()) {
    if (!entry.session_id || seen.has(entry.session_id)) continue;
    seen.add(entry.session_id);
    neighbours.push({ session_id: entry.session_id, intent_text: entry.intent_text, started_at: entry.started_at, closed_at: entry.ended_at ?? null });
  }
  return neighbours;
}
