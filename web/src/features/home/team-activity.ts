/** One teammate in GET /team/activity: what they work on now, or what they last closed. */
export interface TeamSession {
  session_id: string | null;
  intent_text: string | null;
  project_name?: string | null;
  goal_title?: string | null;
}

export interface TeamActivityEntry {
  actor_id: string;
  display_name: string | null;
  avatar_url: string | null;
  show_session_in_activity: boolean;
  active_session: (TeamSession & { state?: string; started_at?: string | null }) | null;
  last_session: (TeamSession & { closed_at: string | null }) | null;
}

/** The avatar's stand-in: the name's first letter in upper case, else "?". */
export function avatarLetter(name: string | null | undefined): string {
  const first = name?.trim().charAt(0);
  return first ? first.toUpperCase() : '?';
}

/** Whether the workspace shares session details: the first entry decides for the whole list. */
export function detailsShared(entries: TeamActivityEntry[]): boolean {
  return entries[0]?.show_session_in_activity === true;
}

/** "No one in a session right now", "{name} is in a session", "{count} teammates in sessions right now". */
export function teamSummary(entries: TeamActivityEntry[]): string {
  const working = entries.filter((entry) => entry.active_session !== null);
  if (working.length === 0) return 'No one in a session right now';
  if (working.length === 1) return `${working[0]!.display_name ?? 'A teammate'} is in a session`;
  return `${working.length} teammates in sessions right now`;
}

/** The project and goal names, joined by "·" when both exist. */
export function workNames(session: TeamSession | null): string {
  if (!session) return '';
  return [session.project_name, session.goal_title].filter((name): name is string => Boolean(name)).join(' · ');
}
