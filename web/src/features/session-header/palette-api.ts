// The start palette's server calls: all reads, all silent (a failed read keeps the previous lists).
import { apiClient } from '../../core/api/api-client';
import type { PalettePlateItem, SearchReply, SessionSuggestion, TagOption, TeamMember } from './palette-types';

const silent = { silent: true } as const;

export async function fetchSessionSuggestions(query: string): Promise<SessionSuggestion[]> {
  const q = query.trim();
  const url = q ? `/sessions/suggestions?q=${encodeURIComponent(q)}&limit=10` : '/sessions/suggestions?limit=10';
  return (await apiClient.get<{ data: SessionSuggestion[] }>(url, silent)).data;
}

/** Today's plate; a failure counts as an empty plate. */
export async function fetchTodayPlate(): Promise<PalettePlateItem[]> {
  try {
    return (await apiClient.get<{ data: { today?: PalettePlateItem[] } }>('/plate', silent)).data.today ?? [];
  } catch {
    return [];
  }
}

export async function searchWorkspace(query: string): Promise<SearchReply> {
  return apiClient.get<SearchReply>(`/search?q=${encodeURIComponent(query.trim())}&limit=12`, silent);
}

export async function fetchTeamMembers(): Promise<TeamMember[]> {
  return (await apiClient.get<{ data: TeamMember[] }>('/team/members', silent)).data;
}

export async function fetchTags(word: string): Promise<TagOption[]> {
  return (await apiClient.get<{ data: TagOption[] }>(`/tags?q=${encodeURIComponent(word)}&limit=6`, silent)).data;
}
