// The open tasks the quick panel searches besides today's plate.
import { apiClient } from '../../core/api/api-client';
import type { TaskCandidate } from './quick-picks';

export async function fetchRecentOpenTasks(): Promise<TaskCandidate[]> {
  const reply = await apiClient.get<{ data: TaskCandidate[] }>('/tasks?limit=20&status=pending,in_progress&sort=recent');
  return reply.data;
}
