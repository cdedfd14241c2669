// Walking the goal tree: flattening, the parent picker's choices and the merge dialog's groups.
import type { Goal } from './goal-types';

/** The deepest level a parent may sit at: a goal at this depth or deeper takes no sub-goals. */
export const PARENT_DEPTH_LIMIT = 4;

export function flattenTree(roots: Goal[]): Goal[] {
  const out: Goal[] = [];
  const visit = (goal: Goal) => {
    out.push(goal);
    goal.children.forEach(visit);
  };
  roots.forEach(visit);
  return out;
}

/** Every goal id in the tree that has sub-goals: expanded on the first load. */
export function goalsWithChildren(roots: Goal[]): Set<string> {
  return new Set(flattenTree(roots).filter((goal) => goal.children.length > 0).map((goal) => goal.goal_id));
}

/** Active goals a goal may move under: not itself, and not at depth 4 or deeper. */
export function parentChoices(activeGoals: Goal[], goalId: string): Goal[] {
  return activeGoals.filter((goal) => goal.goal_id !== goalId && goal.depth < PARENT_DEPTH_LIMIT);
}

export interface MergeGroup {
  key: string;
  label: string;
  goals: Goal[];
}

/** Goals grouped by parent ("Top-level goals" for roots, else the parent's title or "Sub-goals"); only groups of two or more. */
export function mergeGroups(roots: Goal[]): MergeGroup[] {
  const all = flattenTree(roots);
  const titles = new Map(all.map((goal) => [goal.goal_id, goal.title]));
  const groups = new Map<string, MergeGroup>();
  for (const goal of all) {
    const key = goal.parent_goal_id ?? '';
    const label = goal.parent_goal_id === null ? 'Top-level goals' : titles.get(goal.parent_goal_id) || 'Sub-goals';
    const group = groups.get(key) ?? { key, label, goals: [] };
    group.goals.push(goal);
    groups.set(key, group);
  }
  return [...groups.values()].filter((group) => group.goals.length >= 2);
}

export interface MergeSelection {
  groupKey: string | null;
  selected: string[];
  targetId: string | null;
}

export const EMPTY_SELECTION: MergeSelection = { groupKey: null, selected: [], targetId: null };

/**
 * Toggling a goal: one from another group starts the selection afresh; the first pick becomes the kept goal;
 * dropping the kept goal hands that role to the next selected goal.
 */
export function toggleMergeGoal(selection: MergeSelection, groupKey: string, goalId: string): MergeSelection {
  const base = selection.groupKey === groupKey ? selection : EMPTY_SELECTION;
  if (base.selected.includes(goalId)) {
    const selected = base.selected.filter((id) => id !== goalId);
    const targetId = base.targetId === goalId ? (selected[0] ?? null) : base.targetId;
    return { groupKey: selected.length ? groupKey : null, selected, targetId };
  }
  return { groupKey, selected: [...base.selected, goalId], targetId: base.targetId ?? goalId };
}

export function keepMergeGoal(selection: MergeSelection, goalId: string): MergeSelection {
  return selection.selected.includes(goalId) ? { ...selection, targetId: goalId } : selection;
}

export interface MergeCounts {
  sub_goals: number;
  sessions: number;
  tasks: number;
  plate_items: number;
  key_results: number;
  project_links: number;
  new_assignees: number;
  team_assignments: number;
  session_templates: number;
}

const MOVED_WORDS: [keyof MergeCounts, string][] = [
  ['sub_goals', 'sub-goal'],
  ['sessions', 'session'],
  ['tasks', 'task'],
  ['plate_items', 'plate item'],
  ['key_results', 'key result'],
  ['project_links', 'project link'],
  ['new_assignees', 'assignee'],
  ['team_assignments', 'team link'],
  ['session_templates', 'template'],
];

const counted = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

export function movedSummary(moved: MergeCounts): string {
  const parts = MOVED_WORDS.filter(([key]) => moved[key] > 0).map(([key, word]) => counted(moved[key], word));
  return parts.length ? `Moves to the kept goal: ${parts.join(', ')}` : 'Nothing is attached to the archived goals — only they change.';
}

export const mergePlan = (keptTitle: string, others: number) => `Keep “${keptTitle}” and archive ${counted(others, 'other goal')}.`;
export const mergeButton = (n: number) => `Merge ${counted(n, 'goal')}`;
export const mergeDone = (n: number, keptTitle: string) => `Merged ${counted(n, 'goal')} into "${keptTitle}"`;
