/** One person's capacity figures, as the capacity report lists them. */
export interface PersonCapacity {
  actor_id: string;
  available_minutes: number;
  committed_minutes: number;
  tracked_minutes: number;
  absence_minutes: number;
}

export interface TeamNode {
  team_id: string;
  name: string;
  parent_team_id: string | null;
}

const FIGURES = ['available_minutes', 'committed_minutes', 'tracked_minutes', 'absence_minutes'] as const;

/**
 * Capacity per team, each including the teams nested under it: the figures of the people in scope who belong to
 * the team or a team below it, each person counted once however many of those teams they are in. Teams with
 * nobody in scope are left out.
 */
export function teamCapacity(teams: readonly TeamNode[], memberships: readonly { team_id: string; actor_id: string }[], people: readonly PersonCapacity[]) {
  const byActor = new Map(people.map((person) => [person.actor_id, person]));
  const children = new Map<string, string[]>();
  for (const team of teams) {
    if (team.parent_team_id) children.set(team.parent_team_id, [...(children.get(team.parent_team_id) ?? []), team.team_id]);
  }
  const direct = new Map<string, string[]>();
  for (const { team_id, actor_id } of memberships) direct.set(team_id, [...(direct.get(team_id) ?? []), actor_id]);

  const subtree = (teamId: string, seen: Set<string>, actors: Set<string>): Set<string> => {
    if (seen.has(teamId)) return actors;
    seen.add(teamId);
    for (const actorId of direct.get(teamId) ?? []) if (byActor.has(actorId)) actors.add(actorId);
    for (const child of children.get(teamId) ?? []) subtree(child, seen, actors);
    return actors;
  };

  return teams.flatMap((team) => {
    const actors = [...subtree(team.team_id, new Set(), new Set())];
    if (actors.length === 0) return [];
    const sums = Object.fromEntries(FIGURES.map((key) => [key, actors.reduce((total, actorId) => total + byActor.get(actorId)![key], 0)])) as Record<(typeof FIGURES)[number], number>;
    return [{ team_id: team.team_id, name: team.name, parent_team_id: team.parent_team_id, headcount: actors.length, ...sums }];
  });
}
