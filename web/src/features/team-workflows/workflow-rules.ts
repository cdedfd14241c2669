/** Workflow statuses, work types and the field library as the team panel shows them. */

export type StatusCategory = 'backlog' | 'unstarted' | 'started' | 'done' | 'cancelled';

export const CATEGORIES: readonly { value: StatusCategory; label: string; color: string }[] = [
  { value: 'backlog', label: 'Backlog', color: '#8B8B8B' },
  { value: 'unstarted', label: 'Unstarted', color: '#6B7280' },
  { value: 'started', label: 'Started', color: '#3B82F6' },
  { value: 'done', label: 'Done', color: '#10B981' },
  { value: 'cancelled', label: 'Cancelled', color: '#EF4444' },
];

export const categoryInfo = (category: StatusCategory) => CATEGORIES.find((entry) => entry.value === category) ?? CATEGORIES[1]!;

export const DEFAULT_COLOR = '#6B7280';
export const DEFAULT_ICON = '📋';

export interface WorkflowStatus {
  status_id: string;
  name: string;
  category: StatusCategory;
  color: string;
  is_default: boolean;
  position: number;
  task_count?: number;
}

export interface WorkType {
  work_type_id: string;
  name: string;
  icon: string;
  color: string;
  is_default: boolean;
  task_count?: number;
}

export interface WorkTypeField {
  field_key: string;
  position: number;
  is_pinned: boolean;
  is_required: boolean;
}

export interface LibraryField {
  key: string;
  display_name: string;
  field_type: string;
  category: string;
}

export const byPosition = <T extends { position: number }>(rows: readonly T[]) => [...rows].sort((a, b) => a.position - b.position);

/** The tree mark of a field row: "└" for the last, "├" for the others. */
export const treeMark = (index: number, count: number) => (index === count - 1 ? '└' : '├');

/** Library entries not yet enabled on the type, grouped by category (underscores read as spaces), in library order. */
export function offeredFields(library: readonly LibraryField[], enabled: readonly WorkTypeField[]): { category: string; fields: LibraryField[] }[] {
  const taken = new Set(enabled.map((field) => field.field_key));
  const groups = new Map<string, LibraryField[]>();
  for (const field of library) {
    if (taken.has(field.key)) continue;
    const category = field.category.replace(/_/g, ' ');
    groups.set(category, [...(groups.get(category) ?? []), field]);
  }
  return [...groups.entries()].map(([category, fields]) => ({ category, fields }));
}

/** A work-type template's line: its type names joined, or "—" without any. */
export const typeNames = (types: readonly { name: string }[]) => (types.length > 0 ? types.map((type) => type.name).join(', ') : '—');

/** What an inline status edit sends, or null when nothing would change or the name is blank. */
export function statusEdit(status: WorkflowStatus, name: string, category: StatusCategory): { name: string; category: StatusCategory } | null {
  const trimmed = name.trim();
  if (trimmed === '' || (trimmed === status.name && category === status.category)) return null;
  return { name: trimmed, category };
}

/** The confirmation a delete needs when tasks use the entry, or null when it can go at once. */
export function deleteWarning(what: 'status' | 'work type', entry: { task_count?: number }, heir: string | null): string | null {
  const count = entry.task_count ?? 0;
  if (count === 0) return null;
  const tasks = `${count} ${count === 1 ? 'task uses' : 'tasks use'} this ${what}`;
  return heir ? `${tasks}. They will move to “${heir}”.` : `${tasks}. They will be left without one.`;
}

/** The default of a list once `removed` is gone: the current default, else the first that stays. */
export function heirOf<T extends { is_default: boolean; name: string }>(rows: readonly T[], removed: T): T | null {
  const others = rows.filter((row) => row !== removed);
  return others.find((row) => row.is_default) ?? others[0] ?? null;
}
