import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface TeamRow {
  team_id: string;
  workspace_id: string;
  name: string;
  prefix: string | null;
  parent_team_id: string | null;
  created_at: string;
  handle: string | null;
  color: string | null;
  description: string | null;
}

/** What PATCH /teams/:id may change. */
export interface TeamChanges {
  name?: string;
  handle?: string | null;
  color?: string | null;
  description?: string | null;
  parent_team_id?: string | null;
}
const TEAM_EDITABLE = ['name', 'handle', 'color', 'description', 'parent_team_id'] as const;

export interface TeamMemberRow {
  actor_id: string;
  is_lead: number;
  display_name: string;
  role: string;
  is_active: number;
}

export interface WorkTypeRow {
  work_type_id: string;
  team_id: string;
  name: string;
  is_default: number;
  position: number;
}

/** Teams of a workspace, their members and their work types. */
export class TeamsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      insert: db.prepare('INSERT INTO teams (team_id, workspace_id, name, prefix, parent_team_id, created_at) VALUES (?, ?, ?, ?, ?, ?)'),
      find: db.prepare('SELECT * FROM teams WHERE workspace_id = ? AND team_id = ?'),
      list: db.prepare('SELECT * FROM teams WHERE workspace_id = ? ORDER BY name COLLATE NOCASE'),
      addMember: db.prepare('INSERT OR IGNORE INTO team_members (team_id, actor_id) VALUES (?, ?)'),
      setLead: db.prepare('UPDATE team_members SET is_lead = ? WHERE team_id = ? AND actor_id = ?'),
      roster: db.prepare(
        `SELECT tm.actor_id, tm.is_lead, u.display_name, m.role, m.is_active FROM team_members tm
         JOIN members m ON m.actor_id = tm.actor_id JOIN users u ON u.user_id = m.user_id
         WHERE tm.team_id = ? ORDER BY tm.is_lead DESC, u.display_name COLLATE NOCASE`,
      ),
      removeMember: db.prepare('DELETE FROM team_members WHERE team_id = ? AND actor_id = ?'),
      membersOf: db.prepare('SELECT actor_id FROM team_members WHERE team_id = ? ORDER BY actor_id').pluck(),
      handleTaken: db.prepare('SELECT 1 FROM teams WHERE workspace_id = ? AND handle = ? AND team_id <> ?').pluck(),
      findWorkType: db.prepare('SELECT work_type_id, team_id, name, is_default, position FROM work_types WHERE work_type_id = ?'),
      isMember: db.prepare('SELECT 1 FROM members WHERE workspace_id = ? AND actor_id = ? AND is_active = 1').pluck(),
    };
  }

  create(workspaceId: string, name: string, prefix: string | null, parentTeamId: string | null, now: string): TeamRow {
    const teamId = newId('tem');
    this.stmt.insert.run(teamId, workspaceId, name, prefix, parentTeamId, now);
    return this.find(workspaceId, teamId)!;
  }

  handleTaken(workspaceId: string, handle: string, exceptTeamId: string): boolean {
    return this.stmt.handleTaken.get(workspaceId, handle, exceptTeamId) !== undefined;
  }

  update(workspaceId: string, teamId: string, changes: TeamChanges): TeamRow | null {
    const names = TEAM_EDITABLE.filter((name) => name in changes);
    if (names.length > 0) {
      // Column names come from the fixed list above; values are bound.
      this.db
        .prepare(`UPDATE teams SET ${names.map((name) => `${name} = @${name}`).join(', ')} WHERE workspace_id = @workspaceId AND team_id = @teamId`)
        .run({ ...Object.fromEntries(names.map((name) => [name, changes[name] ?? null])), workspaceId, teamId });
    }
    return this.find(workspaceId, teamId);
  }

  find(workspaceId: string, teamId: string): TeamRow | null {
    return (this.stmt.find.get(workspaceId, teamId) as TeamRow | undefined) ?? null;
  }

  list(workspaceId: string): TeamRow[] {
    return this.stmt.list.all(workspaceId) as TeamRow[];
  }

  addMember(teamId: string, actorId: string): void {
    this.stmt.addMember.run(teamId, actorId);
  }

  /** Marks or unmarks a member of the team as one of its leads; false when they are not in the team. */
  setLead(teamId: string, actorId: string, isLead: boolean): boolean {
    return this.stmt.setLead.run(isLead ? 1 : 0, teamId, actorId).changes === 1;
  }

  /** The team's members with their names and whether they lead it, leads first. */
  roster(teamId: string): TeamMemberRow[] {
    return this.stmt.roster.all(teamId) as TeamMemberRow[];
  }

  removeMember(teamId: string, actorId: string): void {
    this.stmt.removeMember.run(teamId, actorId);
  }

  membersOf(teamId: string): string[] {
    return this.stmt.membersOf.all(teamId) as string[];
  }

  findWorkType(workTypeId: string): WorkTypeRow | null {
    return (this.stmt.findWorkType.get(workTypeId) as WorkTypeRow | undefined) ?? null;
  }

  /** The given teams of a workspace and every team nested under them (a cycle in the tree ends the walk). */
  subtreeOf(workspaceId: string, teamIds: readonly string[]): string[] {
    if (teamIds.length === 0) return [];
    return this.db
      .prepare(`WITH RECURSIVE subtree(team_id) AS (
          SELECT team_id FROM teams WHERE workspace_id = ? AND team_id IN (${teamIds.map(() => '?').join(', ')})
          UNION SELECT t.team_id FROM teams t JOIN subtree ON t.parent_team_id = subtree.team_id)
        SELECT team_id FROM subtree`)
      .pluck()
      .all(workspaceId, ...teamIds) as string[];
  }

  /** The teams an actor leads. */
  ledBy(actorId: string): string[] {
    return this.db.prepare('SELECT team_id FROM team_members WHERE actor_id = ? AND is_lead = 1').pluck().all(actorId) as string[];
  }

  /** Everyone who belongs to at least one of the given teams, once each. */
  membersOfTeams(teamIds: readonly string[]): string[] {
    if (teamIds.length === 0) return [];
    return this.db
      .prepare(`SELECT DISTINCT actor_id FROM team_members WHERE team_id IN (${teamIds.map(() => '?').join(', ')})`)
      .pluck()
      .all(...teamIds) as string[];
  }

  isWorkspaceMember(workspaceId: string, actorId: string): boolean {
    return this.stmt.isMember.get(workspaceId, actorId) !== undefined;
  }
}

/** Teams ordered as a tree (each parent followed by its children) with their depth. */
export function teamTree(teams: TeamRow[]): (TeamRow & { depth: number })[] {
  const ids = new Set(teams.map((team) => team.team_id));
  const children = new Map<string | null, TeamRow[]>();
  for (const team of teams) {
    const parent = team.parent_team_id && ids.has(team.parent_team_id) ? team.parent_team_id : null;
    children.set(parent, [...(children.get(parent) ?? []), team]);
  }
  const ordered: (TeamRow & { depth: number })[] = [];
  const visit = (parent: string | null, depth: number) => {
    for (const team of children.get(parent) ?? []) {
      ordered.push({ ...team, depth });
      visit(team.team_id, depth + 1);
    }
  };
  visit(null, 0);
  return ordered;
}

/** For every team, how many different people are in it or in any team below it (a loop is walked once). */
export function subtreeMemberCounts(teams: readonly TeamRow[], membersOf: (teamId: string) => readonly string[]): Map<string, number> {
  const children = new Map<string, string[]>();
  for (const team of teams) if (team.parent_team_id) children.set(team.parent_team_id, [...(children.get(team.parent_team_id) ?? []), team.team_id]);
  const counts = new Map<string, number>();
  for (const team of teams) {
    const people = new Set<string>();
    const seen = new Set<string>();
    const stack = [team.team_id];
    while (stack.length > 0) {
      const id = stack.pop()!;
      if (seen.has(id)) continue;
      seen.add(id);
      for (const actorId of membersOf(id)) people.add(actorId);
      stack.push(...(children.get(id) ?? []));
    }
    counts.set(team.team_id, people.size);
  }
  return counts;
}
