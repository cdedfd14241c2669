// The teams as an org chart: a tree by parent (a team whose parent is not listed is a root), siblings by name,
// and the trail from the top down to a chosen team.

export interface OrgTeam {
  team_id: string;
  name: string;
  parent_team_id: string | null;
  member_count: number;
  subtree_member_count: number;
  can_report_on: boolean;
}

export interface OrgNode {
  team: OrgTeam;
  children: OrgNode[];
}

/** At most this many ancestors lead the trail to the chosen team. */
export const TRAIL_LEVELS = 10;

const byName = (a: OrgNode, b: OrgNode) => a.team.name.localeCompare(b.team.name);

/** The roots of the chart, each with its descendants; every team appears once, even where parents loop. */
export function orgTree(teams: readonly OrgTeam[]): OrgNode[] {
  const listed = new Set(teams.map((team) => team.team_id));
  const nodes = new Map(teams.map((team) => [team.team_id, { team, children: [] as OrgNode[] }]));
  const roots: OrgNode[] = [];
  for (const node of nodes.values()) {
    const parent = node.team.parent_team_id;
    if (parent && listed.has(parent) && parent !== node.team.team_id) nodes.get(parent)!.children.push(node);
    else roots.push(node);
  }
  const placed = new Set<string>();
  const sort = (list: OrgNode[]): OrgNode[] =>
    list.sort(byName).filter((node) => {
      if (placed.has(node.team.team_id)) return false;
      placed.add(node.team.team_id);
      node.children = sort(node.children);
      return true;
    });
  const tree = sort(roots);
  // Teams whose parents loop have no root above them: the first of each loop by name stands as a root.
  for (const node of [...nodes.values()].sort(byName)) {
    if (placed.has(node.team.team_id)) continue;
    node.children = node.children.filter((child) => child !== node);
    tree.push(...sort([node]));
  }
  return tree;
}

/** The node of a team in the chart, or null. */
export function findNode(roots: readonly OrgNode[], teamId: string): OrgNode | null {
  for (const node of roots) {
    if (node.team.team_id === teamId) return node;
    const below = findNode(node.children, teamId);
    if (below) return below;
  }
  return null;
}

/** The chosen team's ancestors, top first, at most `TRAIL_LEVELS` of them. */
export function trailTo(teams: readonly OrgTeam[], teamId: string): OrgTeam[] {
  const byId = new Map(teams.map((team) => [team.team_id, team]));
  const trail: OrgTeam[] = [];
  const seen = new Set([teamId]);
  for (let parent = byId.get(teamId)?.parent_team_id; parent && byId.has(parent) && !seen.has(parent); parent = byId.get(parent)!.parent_team_id) {
    seen.add(parent);
    trail.unshift(byId.get(parent)!);
  }
  return trail.slice(-TRAIL_LEVELS);
}
