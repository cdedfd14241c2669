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
 * whose parent is not listed is an orphan: a root, or (with `orphansLast`) put after the tree, its own rows below
 * it. Rows caught in a loop of parents come last, each once.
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
  const heaviestFirst = (list: readonly Row[]) => [...list].sort((a, b) => how.weight(b) - how.weight(a));
  const ordered: { row: Row; depth: number }[] = [];
  const placed = new Set<Row>();
  const visit = (row: Row, depth: number) => {
    if (placed.has(row)) return;
    placed.add(row);
    ordered.push({ row, depth });
    const key = how.key(row);
    if (key !== null) for (const child of heaviestFirst(children.get(key) ?? [])) visit(child, depth + 1);
  };
  for (const row of heaviestFirst(children.get(null) ?? [])) visit(row, 0);
  for (const row of heaviestFirst(orphans)) visit(row, 0);
  for (const row of heaviestFirst(rows)) visit(row, 0);
  return ordered;
}

/** Departments as a tree when parents include their sub-teams: parents first, siblings by total descending, orphans last. */
export function orderDepartments(groups: readonly SummaryGroup[]): SummaryGroup[] {
  return treeOrder(groups, { key: (g) => g.key, parent: (g) => g.parent_key ?? null, weight: (g) => g.total_minutes, orphansLast: true }).map(({ row }) => row);
}
