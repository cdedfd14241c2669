import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { GoalSaver } from './goal-saver';
import { EMPTY_SELECTION, keepMergeGoal, mergeButton, mergeGroups, mergePlan, movedSummary, parentChoices, toggleMergeGoal } from './goal-tree';
import type { Goal } from './goal-types';
import { keyResultProgress } from './key-result-progress';

const kr = (start: number | null, current: number | null, target: number | null) =>
  ({ measurement_type: 'numeric', boolean_done: false, start_value: start, current_value: current, target_value: target }) as const;

describe('key-result progress', () => {
  it.each([
    ['part of the way', kr(0, 4, 10), 40],
    ['target equal to start, reached', kr(5, 5, 5), 100],
    ['target equal to start within 1e-9, reached', kr(5, 5 + 1e-10, 5 + 1e-10), 100],
    ['target equal to start, not reached', kr(5, 4, 5), 0],
    ['below the start', kr(10, 5, 20), 0],
    ['past the target', kr(0, 15, 10), 100],
    ['no target', kr(0, 5, null), 0],
    ['no current reads as the start', kr(2, null, 10), 0],
    ['no start reads as 0', kr(null, 5, 10), 50],
    ['falling target', kr(100, 75, 50), 50],
  ])('%s', (_name, value, expected) => expect(keyResultProgress(value)).toBe(expected));

  it('counts a boolean as 100 or 0', () => {
    expect(keyResultProgress({ ...kr(null, null, null), measurement_type: 'boolean', boolean_done: true })).toBe(100);
    expect(keyResultProgress({ ...kr(null, null, 10), measurement_type: 'boolean', boolean_done: false })).toBe(0);
  });
});

const goal = (goal_id: string, parent_goal_id: string | null, depth = 0, children: Goal[] = []) =>
  ({ goal_id, title: goal_id.toUpperCase(), parent_goal_id, depth, children }) as Goal;

describe('parent picker', () => {
  it('lists neither the goal itself nor goals at depth 4 or more', () => {
    const goals = [goal('self', null, 0), goal('d3', 'x', 3), goal('d4', 'y', 4), goal('d5', 'z', 5), goal('top', null, 0)];
    expect(parentChoices(goals, 'self').map((g) => g.goal_id)).toEqual(['d3', 'top']);
  });
});

describe('merge selection', () => {
  const roots = [goal('a', null, 0, [goal('a1', 'a', 1), goal('a2', 'a', 1)]), goal('b', null), goal('c', null, 0, [goal('c1', 'c', 1)])];

  it('offers groups of two or more, by parent', () => {
    expect(mergeGroups(roots).map((group) => [group.label, group.goals.map((g) => g.goal_id)])).toEqual([
      ['Top-level goals', ['a', 'b', 'c']],
      ['A', ['a1', 'a2']],
    ]);
  });

  it('keeps the first pick, moves the target on deselect, and starts afresh in another group', () => {
    let selection = toggleMergeGoal(EMPTY_SELECTION, '', 'a');
    selection = toggleMergeGoal(selection, '', 'b');
    expect(selection).toEqual({ groupKey: '', selected: ['a', 'b'], targetId: 'a' });
    selection = keepMergeGoal(selection, 'b');
    expect(selection.targetId).toBe('b');
    selection = toggleMergeGoal(selection, '', 'b');
    expect(selection).toEqual({ groupKey: '', selected: ['a'], targetId: 'a' });
    selection = toggleMergeGoal(selection, 'a', 'a1');
    expect(selection).toEqual({ groupKey: 'a', selected: ['a1'], targetId: 'a1' });
  });

  it('words the plan, the counts and the button', () => {
    expect(mergePlan('Grow', 1)).toBe('Keep “Grow” and archive 1 other goal.');
    expect(mergeButton(3)).toBe('Merge 3 goals');
    const none = { sub_goals: 0, sessions: 0, tasks: 0, plate_items: 0, key_results: 0, project_links: 0, new_assignees: 0, team_assignments: 0, session_templates: 0 };
    expect(movedSummary(none)).toBe('Nothing is attached to the archived goals — only they change.');
    expect(movedSummary({ ...none, tasks: 2, sub_goals: 1, session_templates: 1 })).toBe('Moves to the kept goal: 1 sub-goal, 2 tasks, 1 template');
  });
});

describe('goal saver', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('sends one slider save 600 ms after the last movement', () => {
    const saved: unknown[] = [];
    const saver = new GoalSaver((patch) => saved.push(patch));
    saver.slide({ progress_pct: 10 });
    vi.advanceTimersByTime(500);
    saver.slide({ progress_pct: 30 });
    vi.advanceTimersByTime(599);
    expect(saved).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(saved).toEqual([{ progress_pct: 30 }]);
  });

  it('carries a waiting slider value with an immediate save, and never sends it twice', () => {
    const saved: unknown[] = [];
    const saver = new GoalSaver((patch) => saved.push(patch));
    saver.slide({ progress_pct: 70 });
    saver.now({ title: 'Renamed' });
    vi.advanceTimersByTime(1000);
    expect(saved).toEqual([{ progress_pct: 70, title: 'Renamed' }]);
  });
});
