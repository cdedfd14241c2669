// The members page's records and the pure rules it applies.

export interface Member {
  actor_id: string;
  actor_type?: 'user' | 'agent';
  display_name: string;
  email: string;
  avatar_url: string | null;
  role: 'owner' | 'admin' | 'member' | 'agent';
  is_active?: boolean;
  invite_status?: 'pending' | null;
}

export interface TeammateActivity {
  actor_id: string;
  display_name: string;
  avatar_url: string | null;
  active_session: { project_name?: string | null; goal_title?: string | null; started_at?: string | null } | null;
}

export type InviteMode = 'join_team' | 'start_own';

/** The member a "Join my team" invitation would duplicate (e-mail compared ignoring case), if any. */
export function existingMemberWithEmail(members: readonly Member[], email: string): Member | null {
  const wanted = email.trim().toLowerCase();
  if (!wanted) return null;
  return members.find((member) => member.invite_status !== 'pending' && member.is_active !== false && member.email.toLowerCase() === wanted) ?? null;
}

/** Active people first (the list), deactivated apart. */
export function splitByActivity(members: readonly Member[]): { active: Member[]; inactive: Member[] } {
  return {
    active: members.filter((member) => member.is_active !== false),
    inactive: members.filter((member) => member.is_active === false),
  };
}

export const isAgent = (member: Member) => member.actor_type === 'agent' || member.role === 'agent';
