// The server calls of one team's page: the team, its roster and leads, and its capacity over a range.
import { apiClient } from '../../core/api/api-client';

export interface TeamDetail {
  team_id: string;
  name: string;
  prefix: string | null;
  parent_team_id: string | null;
  parent_name: string | null;
  member_ids: string[];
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

const team = (id: string) => `/teams/${encodeURIComponent(id)}`;

export const fetchTeam = async (id: string) => (await apiClient.get<{ data: TeamDetail }>(team(id), { silent: true })).data;
export const fetchRoster = async (id: string) => (await apiClient.get<{ data: TeamMember[] }>(`${team(id)}/members`, { silent: true })).data;
export const fetchPeople = async () => (await apiClient.get<{ data: Person[] }>('/team/members', { silent: true })).data;
export const fetchTeamCapacity = async (id: string, from: string, to: string) =>
  (await apiClient.get<{ data: TeamCapacity }>(`/reports/capacity?from=${from}&to=${to}&scope=team&team_id=${encodeURIComponent(id)}`, { silent: true })).data;

export const addToTeam = (id: string, actorId: string) => apiClient.post(`${team(id)}/members`, { actor_id: actorId });
export const removeFromTeam = (id: string, actorId: string) => apiClient.delete(`${team(id)}/members/${encodeURIComponent(actorId)}`);
export const setLead = (id: string, actorId: string, isLead: boolean) => apiClient.patch(`${team(id)}/members/${encodeURIComponent(actorId)}`, { is_lead: isLead });
