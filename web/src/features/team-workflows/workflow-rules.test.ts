import { describe, expect, it } from 'vitest';
import { byPosition, deleteWarning, heirOf, offeredFields, statusEdit, treeMark, typeNames, type WorkflowStatus } from './workflow-rules';

const status = (name: string, changes: Partial<WorkflowStatus> = {}): WorkflowStatus => ({
  status_id: name, name, category: 'unstarted', color: '#6B7280', is_default: false, position: 0, ...changes,
});

describe('field library', () => {
  const library = [
    { key: 'priority', display_name: 'Priority', field_type: 'select', category: 'planning' },
    { key: 'budget', display_name: 'Budget', field_type: 'currency', category: 'go_to_market' },
    { key: 'severity', display_name: 'Severity', field_type: 'select', category: 'quality' },
  ];
  it('does not offer a field already enabled, and reads underscores as spaces', () => {
    const groups = offeredFields(library, [{ field_key: 'priority', position: 0, is_pinned: true, is_required: false }]);
    expect(groups).toEqual([
      { category: 'go to market', fields: [library[1]] },
      { category: 'quality', fields: [library[2]] },
    ]);
  });
  it('draws the last field with a corner', () => {
    expect([0, 1, 2].map((i) => treeMark(i, 3)).join('')).toBe('├├└');
  });
});

describe('templates', () => {
  it('joins a template’s type names, or shows a dash', () => {
    expect(typeNames([{ name: 'Feature' }, { name: 'Bug' }])).toBe('Feature, Bug');
    expect(typeNames([])).toBe('—');
  });
});

describe('inline edit', () => {
  it.each([
    ['  Doing  ', 'started', { name: 'Doing', category: 'started' }],
    ['Todo', 'unstarted', null],
    ['   ', 'done', null],
    ['Todo', 'backlog', { name: 'Todo', category: 'backlog' }],
  ] as const)('%j in %s sends %j', (name, category, expected) => {
    expect(statusEdit(status('Todo'), name, category)).toEqual(expected);
  });
});

describe('deleting a used entry', () => {
  const rows = [status('Todo', { is_default: true, position: 1 }), status('Doing', { position: 0 }), status('Done', { position: 2 })];
  it('names the count and where the tasks go', () => {
    expect(deleteWarning('status', { task_count: 0 }, 'Todo')).toBeNull();
    expect(deleteWarning('status', { task_count: 1 }, 'Todo')).toBe('1 task uses this status. They will move to “Todo”.');
    expect(deleteWarning('work type', { task_count: 3 }, null)).toBe('3 tasks use this work type. They will be left without one.');
  });
  it('hands the tasks to the default, or to the first left when the default goes', () => {
    expect(heirOf(rows, rows[1]!)?.name).toBe('Todo');
    expect(heirOf(rows, rows[0]!)?.name).toBe('Doing');
    expect(byPosition(rows).map((row) => row.name)).toEqual(['Doing', 'Todo', 'Done']);
  });
});
