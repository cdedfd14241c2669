import { ApiError } from '../../core/api/api-client';

export interface ExtractedTask {
  title: string;
  estimated_minutes: number | null;
  description: string;
  source_offset_start: number | null;
  source_offset_end: number | null;
}

const CAPACITY_CODE = 'PLATE_CAPACITY_EXCEEDED';

/** Adds the tasks one by one as plate notes, stopping at the first capacity refusal; other failures are skipped. */
export async function addAllToPlate(tasks: ExtractedTask[], post: (body: Record<string, unknown>) => Promise<unknown>) {
  let added = 0;
  for (const task of tasks) {
    try {
      await post({ entity_type: 'note', entity_id: null, title: task.title.slice(0, 500) });
      added += 1;
    } catch (error) {
      if (error instanceof ApiError && error.code === CAPACITY_CODE) return { added, stoppedAtCapacity: true };
    }
  }
  return { added, stoppedAtCapacity: false };
}

/** "- {title} (~{estimate})" with the description indented under it. */
export function tasksAsMarkdown(tasks: ExtractedTask[]): string {
  return tasks
    .map((task) => {
      const estimate = task.estimated_minutes ? ` (~${task.estimated_minutes}m)` : '';
      return `- ${task.title}${estimate}${task.description ? `\n  ${task.description}` : ''}`;
    })
    .join('\n');
}
