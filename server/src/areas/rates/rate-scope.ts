/** The ids a card is aimed at; which of them are set decides its scope. */
export interface RateTarget {
  actor_id: string | null;
  project_id: string | null;
  client_id: string | null;
  team_id: string | null;
}

export type RateScope = 'member_project' | 'member' | 'project' | 'client' | 'team' | 'workspace';

/** Higher wins when several cards cover the same entry. */
export const PRECEDENCE: Record<RateScope, number> = { member_project: 5, member: 4, project: 3, client: 2, team: 1, workspace: 0 };

/** The scope of a target, or null for a combination no scope names (a project and a client, say). */
export function scopeOf(target: RateTarget): RateScope | null {
  const set = (['actor_id', 'project_id', 'client_id', 'team_id'] as const).filter((key) => target[key] !== null).join('+');
  const scopes: Record<string, RateScope> = {
    'actor_id+project_id': 'member_project', actor_id: 'member', project_id: 'project', client_id: 'client', team_id: 'team', '': 'workspace',
  };
  return scopes[set] ?? null;
}

/** The same precedence in SQL, over a rate_cards row aliased "r". */
export const PRECEDENCE_SQL = `CASE
  WHEN r.actor_id IS NOT NULL AND r.project_id IS NOT NULL THEN 5
  WHEN r.actor_id IS NOT NULL THEN 4
  WHEN r.project_id IS NOT NULL THEN 3
  WHEN r.client_id IS NOT NULL THEN 2
  WHEN r.team_id IS NOT NULL THEN 1
  ELSE 0 END`;
