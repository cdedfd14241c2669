// What Enter can act on in the quick panel: the typed text as a note, today's plate items and open tasks.
import type { NewPlateItem, PlateItem } from '../plate/plate-api';
import type { StartSource } from '../sessions/start-request';
import type { QuickMode } from './quick-modes';

export interface TaskCandidate {
  task_id: string;
  title: string;
  goal_id?: string | null;
  project_id?: string | null;
}

export type Pick =
  | { kind: 'note'; title: string }
  | { kind: 'plate'; title: string; item: PlateItem }
  | { kind: 'task'; title: string; task: TaskCandidate };

const MAX_PER_KIND = 4;

export function buildPicks(mode: QuickMode, text: string, plateItems: PlateItem[], tasks: TaskCandidate[]): Pick[] {
  if (mode === 'stop-session') return [];
  const query = text.trim();
  const needle = query.toLowerCase();
  const matches = (title: string) => title.toLowerCase().includes(needle);

  const picks: Pick[] = [];
  if (query) picks.push({ kind: 'note', title: query });
  if (mode === 'start-session') {
    for (const item of plateItems.filter((candidate) => matches(candidate.title)).slice(0, MAX_PER_KIND)) {
      picks.push({ kind: 'plate', title: item.title, item });
    }
  }
  // A task already linked to a plate item is offered through that item, never on its own.
  const linked = new Set(plateItems.map((item) => item.linked_task_id).filter(Boolean));
  for (const task of tasks.filter((candidate) => matches(candidate.title) && !linked.has(candidate.task_id)).slice(0, MAX_PER_KIND)) {
    picks.push({ kind: 'task', title: task.title, task });
  }
  return picks;
}

/** The plate body for a pick: a task as a task item, anything else as a note. */
export function plateItemFor(pick: Pick, overrideLimit: boolean): NewPlateItem {
  return pick.kind === 'task'
    ? { entity_type: 'task', entity_id: pick.task.task_id, title: pick.title, override_limit: overrideLimit }
    : { entity_type: 'note', entity_id: null, title: pick.title, override_limit: overrideLimit };
}

export function startSourceFor(pick: Pick): StartSource {
  switch (pick.kind) {
    case 'plate':
      return { kind: 'plate_item', item: pick.item };
    case 'task':
      return { kind: 'task', task: pick.task };
    case 'note':
      return { kind: 'text', text: pick.title };
  }
}

/** The secondary text of a row. */
export function pickDetail(pick: Pick): string | null {
  if (pick.kind === 'plate') return pick.item.goal_title || pick.item.project_name || 'On your plate';
  if (pick.kind === 'task') return 'Task';
  return null;
}
