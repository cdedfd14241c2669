import { describe, expect, it } from 'vitest';
import { findNode, orgTree, trailTo, TRAIL_LEVELS, type OrgNode, type OrgTeam } from './org-tree';

const team = (team_id: string, parent_team_id: string | null): OrgTeam => ({
  team_id, name: team_id, parent_team_id, member_count: 1, subtree_member_count: 1, can_report_on: true,
});
const shape = (nodes: OrgNode[]): unknown => nodes.map((node) => (node.children.length ? { [node.team.name]: shape(node.children) } : node.team.name));

describe('the org chart tree', () => {
  it('nests by parent with siblings by name; a team whose parent is not listed is a root', () => {
    const teams = [team('web', 'eng'), team('sales', null), team('eng', null), team('api', 'eng'), team('tools', 'web'), team('orphan', 'gone')];
    expect(shape(orgTree(teams))).toEqual([{ eng: ['api', { web: ['tools'] }] }, 'orphan', 'sales']);
    expect(findNode(orgTree(teams), 'tools')?.team.team_id).toBe('tools');
    expect(findNode(orgTree(teams), 'nowhere')).toBeNull();
  });

  it('places each team once when the parents loop', () => {
    const teams = [team('a', 'b'), team('b', 'a'), team('c', null)];
    const roots = orgTree(teams);
    const names: string[] = [];
    const walk = (nodes: OrgNode[]) => nodes.forEach((node) => (names.push(node.team.team_id), walk(node.children)));
    walk(roots);
    expect(names.sort()).toEqual(['a', 'b', 'c']);
    expect(shape(roots)).toEqual(['c', { a: ['b'] }]);
  });

  it('leads to a team through its ancestors, top first, at most ten of them', () => {
    const chain = Array.from({ length: 14 }, (_, n) => team(`t${n}`, n === 0 ? null : `t${n - 1}`));
    expect(trailTo(chain, 't3').map((t) => t.team_id)).toEqual(['t0', 't1', 't2']);
    expect(trailTo(chain, 't13')).toHaveLength(TRAIL_LEVELS);
    expect(trailTo(chain, 't13')[0]!.team_id).toBe('t3');
    expect(trailTo(chain, 't0')).toEqual([]);
  });
});
