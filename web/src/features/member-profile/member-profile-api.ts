import type { TrackedEntry } from '../day-strip/strip-layout';
import type { DayCapacity, PlateRecord } from '../plate/plate-types';

/** A session on a member's profile; a teammate's private session carries only its time. */
export interface ProfileSession {
  session_id: string | null;
  intent_text: string | null;
  masked: boolean;
  state: string;
  started_at: string;
  closed_at: string | null;
  duration_min: number | null;
  project_name: string | null;
  goal_title: string | null;
}

/** GET /team/members/{id}/profile. */
export interface MemberProfile {
  actor_id: string;
  actor_type: 'user' | 'agent';
  display_name: string;
  avatar_url: string | null;
  role: string;
  is_active: boolean;
  timezone: string | null;
  today: { date: string; items: PlateRecord[]; capacity: DayCapacity; tracked: TrackedEntry[] };
  recent_sessions: ProfileSession[];
}
