export interface StorageUsage {
  used_bytes: number;
  limit_bytes: number;
  used_pct: number;
  file_count: number;
}

export interface WorkspaceFile {
  attachment_id: string;
  file_name: string;
  content_type: string;
  file_size_bytes: number;
  created_at: string;
  download_url?: string | null;
  entity_type: string;
  entity_id: string;
  /** Whether the caller may delete it (uploader, owner of the entity, or an admin). */
  can_delete?: boolean;
}

/** The bar is filled to the percentage, at least 2 when anything is used, at most 100. */
export function barWidth(usage: Pick<StorageUsage, 'used_pct' | 'used_bytes'>): number {
  return Math.min(100, Math.max(usage.used_pct, usage.used_bytes > 0 ? 2 : 0));
}

/** Red from 90 percent, amber from 70, else green. */
export function barColour(usedPct: number): string {
  if (usedPct >= 90) return '#C0392B';
  if (usedPct >= 70) return '#B7791F';
  return '#5B7B5A';
}

const ENTITY_PAGES: Record<string, { label: string; path: (id: string) => string }> = {
  session: { label: 'Session', path: (id) => `/sessions/${id}` },
  task: { label: 'Task', path: (id) => `/tasks/${id}` },
  goal: { label: 'Goal', path: (id) => `/goals/${id}` },
  project: { label: 'Project', path: (id) => `/projects/${id}` },
  team: { label: 'Team', path: (id) => `/teams/${id}` },
  plate_item: { label: 'Plate item', path: () => '/' },
  document: { label: 'Document', path: (id) => `/documents/${id}` },
};

/** Where a file is attached: the entity's label and page; an unknown type shows its raw name and no page. */
export function whereAttached(file: Pick<WorkspaceFile, 'entity_type' | 'entity_id'>): { label: string; path: string | null } {
  const page = ENTITY_PAGES[file.entity_type];
  return page ? { label: page.label, path: page.path(file.entity_id) } : { label: file.entity_type, path: null };
}

export type SortColumn = 'name' | 'where' | 'type' | 'size' | 'added';
export interface SortOrder {
  column: SortColumn;
  direction: 'asc' | 'desc';
}

export const INITIAL_SORT: SortOrder = { column: 'added', direction: 'desc' };

/** Clicking the sorted column flips it; another column sorts descending for size and date, else ascending. */
export function nextSort(current: SortOrder, column: SortColumn): SortOrder {
  if (current.column === column) return { column, direction: current.direction === 'asc' ? 'desc' : 'asc' };
  return { column, direction: column === 'size' || column === 'added' ? 'desc' : 'asc' };
}

const sortValue = (file: WorkspaceFile, column: SortColumn): string | number => {
  switch (column) {
    case 'name':
      return file.file_name.toLowerCase();
    case 'where':
      return whereAttached(file).label.toLowerCase();
    case 'type':
      return file.content_type;
    case 'size':
      return file.file_size_bytes;
    case 'added':
      return file.created_at;
  }
};

/** Numbers compare as numbers, everything else as text. */
export function sortFiles(files: WorkspaceFile[], order: SortOrder): WorkspaceFile[] {
  const sign = order.direction === 'asc' ? 1 : -1;
  return [...files].sort((a, b) => {
    const left = sortValue(a, order.column);
    const right = sortValue(b, order.column);
    const compared = typeof left === 'number' && typeof right === 'number' ? left - right : String(left).localeCompare(String(right));
    return compared * sign;
  });
}

/** "{n} file" + "s" unless one. */
export const fileCount = (count: number) => `${count} file${count === 1 ? '' : 's'}`;
