// Every start, wherever it comes from, goes through one mapping to the body of POST /sessions.

export interface StartPlateItem {
  plate_item_id: string;
  title: string;
  goal_id?: string | null;
  project_id?: string | null;
  linked_task_id?: string | null;
}

export interface StartTask {
  task_id: string;
  title: string;
  goal_id?: string | null;
  project_id?: string | null;
}

export type StartSource =
  | {
      kind: 'text';
      text: string;
      user_tags?: readonly string[];
      goal_id?: string | null;
      project_id?: string | null;
      estimated_duration_min?: number | null;
    }
  | { kind: 'plate_item'; item: StartPlateItem }
  | {
      kind: 'session';
      session_id: string;
      intent_text: string;
      user_tags?: readonly string[];
      goal_id?: string | null;
      project_id?: string | null;
      task_id?: string | null;
    }
  | { kind: 'task'; task: StartTask };

export type StartRequest = Record<string, unknown> & { intent_text: string; source: 'timer' };

/** Builds the start request; empty lists and absent ids are left out. */
export function buildStartRequest(source: StartSource): StartRequest {
  const members: Record<string, unknown> = (() => {
    switch (source.kind) {
      case 'text':
        return {
          intent_text: source.text,
          user_tags: source.user_tags,
          goal_id: source.goal_id,
          project_id: source.project_id,
          estimated_duration_min: source.estimated_duration_min,
        };
      case 'plate_item':
        return {
          intent_text: source.item.title,
          plate_item_id: source.item.plate_item_id,
          origin_source: 'plate',
          origin_ref: source.item.plate_item_id,
          goal_id: source.item.goal_id,
          project_id: source.item.project_id,
          task_id: source.item.linked_task_id,
        };
      case 'session':
        return {
          intent_text: source.intent_text,
          origin_session_id: source.session_id,
          user_tags: source.user_tags,
          goal_id: source.goal_id,
          project_id: source.project_id,
          task_id: source.task_id,
        };
      case 'task':
        return {
          intent_text: source.task.title,
          task_id: source.task.task_id,
          origin_source: 'task',
          origin_ref: source.task.task_id,
          goal_id: source.task.goal_id,
          project_id: source.task.project_id,
        };
    }
  })();

  const body: StartRequest = { intent_text: '', source: 'timer' };
  for (const [key, value] of Object.entries(members)) {
    if (value === undefined || value === null || (Array.isArray(value) && value.length === 0)) continue;
    body[key] = value;
  }
  return body;
}
