// Labels and figures of the reports.
import type { GroupBy } from './report-filters';

export { formatMinutes } from '../../core/dates/duration-format';

export interface SummaryGroup {
  key: string | null;
  label: string | null;
  total_minutes: number;
  intentional_minutes: number;
  reactive_minutes: number;
  session_count: number;
  explicit_intentional_minutes?: number;
  inferred_intentional_minutes?: number;
  billable_minutes?: number;
  cost_minor?: number | null;
  billable_minor?: number | null;
  currency?: string | null;
  parent_key?: string | null;
  depth?: number;
  descendant_count?: number;
  own_total_minutes?: number;
}

const EMPTY_LABELS: Partial<Record<GroupBy, string>> = { goal: 'No goal (reactive)', project: 'No project', client: 'No client', tag: 'Untagged', member: 'Unknown member' };

/** A group's row label: its label, else the empty label of its grouping, else its key, else "—". */
export function rowLabel(group: Pick<SummaryGroup, 'key' | 'label'>, groupBy: GroupBy): string {
  if (group.label && group.label.trim()) return group.label;
  return EMPTY_LABELS[groupBy] ?? group.key ?? '—';
}

/**
 * Rows ordered as a tree: each parent before its children, siblings by weight descending, with their depth. A row
 * whose parent is not listed is an orphan: a root, or (with `orphansLast`) put after the tree at depth 0.
 */
export function treeOrder<Row>(
  rows: readonly Row[],
  how: { key(row: Row): string | null; parent(row: Row): string | null; weight(row: Row): number; orphansLast?: boolean },
): { row: Row; depth: number }[] {
  const keys = new Set(rows.map(how.key));
  const children = new Map<string | null, Row[]>();
  const orphans: Row[] = [];
  for (const row of rows) {
    const parent = how.parent(row);
    const missing = parent !== null && !keys.has(parent);
    if (missing && how.orphansLast) orphans.push(row);
    else children.set(missing ? null : parent, [...(children.get(missing ? null : parent) ?? []), row]);
  }
  const ordered: { row: Row; depth: number }[] = [];
  const seen = new Set<string>();
  const visit = (parent: string | null, depth: number) => {
    for (const row of [...(children.get(parent) ?? [])].sort((a, b) => how.weight(b) - how.weight(a))) {
      const key = how.key(row);
      ordered.push({ row, depth });
      // A key met twice would be a cycle: its children are drawn once.
      if (key !== null && !seen.has(key)) {
        seen.add(key);
        visit(key, depth + 1);
      }
    }
  };
  visit(null, 0);
  return [...ordered, ...orphans.map((row) => ({ row, depth: 0 }))];
}

/** Departments as a tree when parents include their sub-teams: parents first, siblings by total descending, orphans last. */
export function orderDepartments(groups: readonly SummaryGroup[]): SummaryGroup[] {
  return treeOrder(groups, { key: (g) => g.key, parent: (g) => g.parent_key ?? null, weight: (g) => g.total_minutes, orphansLast: true }).map(({ row }) => row);
}
