// What the start palette lists: the plate, recent sessions, search results, and the people and tags it completes.
import type { PlateItem } from '../plate/plate-api';

export type PalettePlateItem = PlateItem & { has_live_session?: boolean; linked_session_id?: string | null };

export interface SessionSuggestion {
  session_id: string;
  intent_text: string;
  user_tags: string[];
  goal_id: string | null;
  project_id: string | null;
  project_name: string | null;
  started_at: string;
}

export interface SearchResult {
  entity_type: string;
  entity_id: string;
  title: string;
  verb: 'start' | 'open';
  href: string | null;
  external_url: string | null;
  status: string | null;
  project_name: string | null;
}

export interface SearchReply {
  data: SearchResult[];
  meta?: { route_to_ask?: boolean };
}

export interface TeamMember {
  actor_id: string;
  display_name: string;
  email: string;
}

export interface TagOption {
  tag_id: string;
  name: string;
}

/** One numbered entry of "Recent & My Plate" / "Suggestions". */
export type SuggestionEntry = { kind: 'plate'; item: PalettePlateItem } | { kind: 'session'; suggestion: SessionSuggestion };
