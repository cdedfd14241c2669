// The server calls of one team's page: the team, its roster and leads, its sub-teams and goals, its capacity over a range,
// who hears about its goals, and the moves it allows between its workflow statuses.
import { apiClient } from '../../core/api/api-client';
import type { WorkflowStatus } from './workflow-rules';

export interface TeamDetail {
  team_id: string;
  name: string;
  prefix: string | null;
  parent_team_id: string | null;
  parent_name: string | null;
  member_ids: string[];
  handle: string | null;
  color: string | null;
  description: string | null;
}

/** What the team's details form may change. */
export interface TeamDetailChanges {
  name: string;
  handle: string | null;
  color: string | null;
  description: string | null;
  parent_team_id: string | null;
}

export interface TeamMember {
  actor_id: string;
  display_name: string;
  role: string;
  is_lead: boolean;
  is_active: boolean;
}

/** An active member of the workspace, as GET /team/members lists them. */
export interface Person {
  actor_id: string;
  actor_type: string;
  display_name: string;
}

export interface TeamCapacity {
  totals: { headcount: number; available_minutes: number; committed_minutes: number; tracked_minutes: number; absence_minutes: number; committed_pct: number };
}

/** A team as GET /teams lists them (enough to find the sub-teams). */
export interface TeamSummary {
  team_id: string;
  name: string;
  parent_team_id: string | null;
  member_ids: string[];
  /** Whether the caller owns, administers or leads this team (directly or from a team above it). */
  can_report_on?: boolean;
}

export type Audience = 'all_members' | 'leads_only';

/** Who hears about one kind of goal event of the team. */
export interface TeamNotificationPreference {
  event_type: string;
  label: string;
  audience: Audience;
}

/** A move the team allows between two of its workflow statuses. */
export interface WorkflowTransition {
  from_status_id: string;
  to_status_id: string;
}

/** A goal assigned to the team. */
export interface TeamGoal {
  goal_id: string;
  title: string;
  status: string;
}

const team = (id: string) => `/teams/${encodeURIComponent(id)}`;

export const fetchTeam = async (id: string) => (await apiClient.get<{ data: TeamDetail }>(team(id), { silent: true })).data;
export const fetchRoster = async (id: string) => (await apiClient.get<{ data: TeamMember[] }>(`${team(id)}/members`, { silent: true })).data;
export const fetchAllTeams = async () => (await apiClient.get<{ data: TeamSummary[] }>('/teams', { silent: true })).data;
export const fetchSubTeams = async (id: string) => (await fetchAllTeams()).filter((each) => each.parent_team_id === id);
export const fetchTeamGoals = async (id: string) => (await apiClient.get<{ data: TeamGoal[] }>(`/goals?team_id=${encodeURIComponent(id)}`, { silent: true })).data;
export const fetchPeople = async () => (await apiClient.get<{ data: Person[] }>('/team/members', { silent: true })).data;
export const fetchTeamCapacity = async (id: string, from: string, to: string) =>
  (await apiClient.get<{ data: TeamCapacity }>(`/reports/capacity?from=${from}&to=${to}&scope=team&team_id=${encodeURIComponent(id)}`, { silent: true })).data;

export const saveTeamDetails = (id: string, changes: TeamDetailChanges) => apiClient.patch(team(id), changes, { silent: true });
export const addToTeam = (id: string, actorId: string) => apiClient.post(`${team(id)}/members`, { actor_id: actorId });
export const removeFromTeam = (id: string, actorId: string) => apiClient.delete(`${team(id)}/members/${encodeURIComponent(actorId)}`);
export const setLead = (id: string, actorId: string, isLead: boolean) => apiClient.patch(`${team(id)}/members/${encodeURIComponent(actorId)}`, { is_lead: isLead });

export const fetchNotificationPreferences = async (id: string) =>
  (await apiClient.get<{ data: TeamNotificationPreference[] }>(`${team(id)}/notification-preferences`, { silent: true })).data;
export const saveNotificationPreferences = async (id: string, preferences: readonly TeamNotificationPreference[]) =>
  (await apiClient.put<{ data: TeamNotificationPreference[] }>(`${team(id)}/notification-preferences`, {
    preferences: preferences.map(({ event_type, audience }) => ({ event_type, audience })),
  })).data;
export const fetchStatuses = async (id: string) => (await apiClient.get<{ data: WorkflowStatus[] }>(`${team(id)}/workflow-statuses`, { silent: true })).data;
export const fetchTransitions = async (id: string) => (await apiClient.get<{ data: WorkflowTransition[] }>(`${team(id)}/workflow-transitions`, { silent: true })).data;
export const saveTransitions = async (id: string, transitions: readonly WorkflowTransition[]) =>
  (await apiClient.put<{ data: WorkflowTransition[] }>(`${team(id)}/workflow-transitions`, { transitions })).data;
