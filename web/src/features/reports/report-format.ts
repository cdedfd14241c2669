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

/** Capacity hours: "0h", one decimal below 10 hours, whole hours from 10 up. */
export function formatHours(minutes: number): string {
  const hours = minutes / 60;
  if (!Number.isFinite(hours) || hours === 0) return '0h';
  // Rounded to a tenth first, so 9.98 hours read "10h", never "10.0h".
  const tenths = Math.round(hours * 10) / 10;
  return tenths >= 10 ? `${Math.round(hours)}h` : `${tenths.toFixed(1)}h`;
}

/** Departments as a tree when parents include their sub-teams: parents first, siblings by total descending, orphans last. */
export function orderDepartments(groups: readonly SummaryGroup[]): SummaryGroup[] {
  const keys = new Set(groups.map((g) => g.key));
  const children = new Map<string | null, SummaryGroup[]>();
  const orphans: SummaryGroup[] = [];
  for (const group of groups) {
    const parent = group.parent_key ?? null;
    if (parent !== null && !keys.has(parent)) {
      orphans.push(group);
      continue;
    }
    const list = children.get(parent) ?? [];
    list.push(group);
    children.set(parent, list);
  }
  const ordered: SummaryGroup[] = [];
  const visit = (parent: string | null) => {
    for (const group of [...(children.get(parent) ?? [])].sort((a, b) => b.total_minutes - a.total_minutes)) {
      ordered.push(group);
      if (group.key !== null) visit(group.key);
    }
  };
  visit(null);
  return [...ordered, ...orphans];
}
