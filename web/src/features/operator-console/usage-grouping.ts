import type { ModelUsageRow } from './admin-api';

export type UsageGrouping = 'day' | 'workspace' | 'provider' | 'feature';

export interface UsageGroup {
  key: string;
  label: string;
  calls: number;
  input_tokens: number;
  output_tokens: number;
}

const labelOf: Record<UsageGrouping, (row: ModelUsageRow) => [string, string]> = {
  day: (row) => [row.day, row.day],
  workspace: (row) => [row.workspace_id, row.workspace_name ?? `${row.workspace_id} (deleted)`],
  provider: (row) => [`${row.provider} ${row.model}`, `${row.provider} · ${row.model}`],
  feature: (row) => [row.feature, row.feature],
};

/** Sums the usage rows by the chosen grouping: days newest first, the others by most calls. */
export function groupUsage(rows: ModelUsageRow[], grouping: UsageGrouping): UsageGroup[] {
  const groups = new Map<string, UsageGroup>();
  for (const row of rows) {
    const [key, label] = labelOf[grouping](row);
    const group = groups.get(key) ?? { key, label, calls: 0, input_tokens: 0, output_tokens: 0 };
    group.calls += row.calls;
    group.input_tokens += row.input_tokens;
    group.output_tokens += row.output_tokens;
    groups.set(key, group);
  }
  const list = [...groups.values()];
  return grouping === 'day' ? list.sort((a, b) => b.key.localeCompare(a.key)) : list.sort((a, b) => b.calls - a.calls || a.label.localeCompare(b.label));
}

/** The day `days` before the given YYYY-MM-DD day. */
export function dayBefore(day: string, days: number): string {
  return new Date(Date.parse(`${day}T00:00:00Z`) - days * 86_400_000).toISOString().slice(0, 10);
}
