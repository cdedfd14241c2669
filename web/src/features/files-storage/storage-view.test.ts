import { describe, expect, it } from 'vitest';
import { barColour, barWidth, INITIAL_SORT, nextSort, sortFiles, whereAttached, type WorkspaceFile } from './storage-view';

const file = (attachment_id: string, fields: Partial<WorkspaceFile>): WorkspaceFile => ({
  attachment_id,
  file_name: `${attachment_id}.txt`,
  content_type: 'text/plain',
  file_size_bytes: 10,
  created_at: '2026-03-01T10:00:00.000Z',
  entity_type: 'task',
  entity_id: 'tsk_1',
  ...fields,
});

describe('the usage bar', () => {
  it.each([
    [{ used_pct: 0, used_bytes: 12 }, 2],
    [{ used_pct: 0, used_bytes: 0 }, 0],
    [{ used_pct: 37, used_bytes: 5 }, 37],
    [{ used_pct: 140, used_bytes: 5 }, 100],
  ])('fills %j to %d percent', (usage, width) => {
    expect(barWidth(usage)).toBe(width);
  });

  it.each([
    [69, '#5B7B5A'],
    [70, '#B7791F'],
    [75, '#B7791F'],
    [90, '#C0392B'],
    [95, '#C0392B'],
  ])('at %d percent is %s', (pct, colour) => {
    expect(barColour(pct)).toBe(colour);
  });
});

describe('sorting files', () => {
  const files = [
    file('a', { file_size_bytes: 900, created_at: '2026-03-02T00:00:00.000Z', file_name: 'beta.png' }),
    file('b', { file_size_bytes: 80, created_at: '2026-03-03T00:00:00.000Z', file_name: 'Alpha.pdf' }),
    file('c', { file_size_bytes: 1000, created_at: '2026-03-01T00:00:00.000Z', file_name: 'gamma.csv' }),
  ];
  const ids = (rows: WorkspaceFile[]) => rows.map((row) => row.attachment_id);

  it('starts newest first', () => {
    expect(ids(sortFiles(files, INITIAL_SORT))).toEqual(['b', 'a', 'c']);
  });

  it('sorts by size largest first, then smallest first on a second click, comparing numbers as numbers', () => {
    const bySize = nextSort(INITIAL_SORT, 'size');
    expect(ids(sortFiles(files, bySize))).toEqual(['c', 'a', 'b']);
    expect(ids(sortFiles(files, nextSort(bySize, 'size')))).toEqual(['b', 'a', 'c']);
  });

  it('sorts text columns ascending first', () => {
    expect(nextSort(INITIAL_SORT, 'name')).toEqual({ column: 'name', direction: 'asc' });
    expect(ids(sortFiles(files, nextSort(INITIAL_SORT, 'name')))).toEqual(['b', 'a', 'c']);
  });
});

describe('whereAttached', () => {
  it.each([
    ['plate_item', 'pli_1', 'Plate item', '/'],
    ['document', 'doc_1', 'Document', '/documents/doc_1'],
    ['session', 'ses_1', 'Session', '/sessions/ses_1'],
    ['widget', 'w_1', 'widget', null],
  ])('%s', (entity_type, entity_id, label, path) => {
    expect(whereAttached({ entity_type, entity_id })).toEqual({ label, path });
  });
});
