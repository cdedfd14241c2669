// The single task page: the task edited in place, headed by the way back to the list.
import { useCallback, useEffect, useState } from 'react';
import { useParams } from 'react-router';
import { ApiError } from '../../core/api/api-client';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { ArrowLeft } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { useTaskChoices } from '../work-items/task-choices';
import type { Task } from '../work-items/task-types';
import { fetchTask } from '../work-items/work-items-api';
import { TaskEditor } from './task-editor';
import '../work-items/work-page.css';
import './tasks.css';

function BackToTasks() {
  return (
    <WorkspaceLink to="/tasks" className="work-page__back">
      <ArrowLeft size={14} aria-hidden="true" /> Back to tasks
    </WorkspaceLink>
  );
}

export function TaskPage() {
  const { id = '' } = useParams();
  const [task, setTask] = useState<Task | null>(null);
  const [failure, setFailure] = useState<'missing' | 'failed' | null>(null);
  const choices = useTaskChoices();

  const load = useCallback(async () => {
    try {
      setTask(await fetchTask(id));
      setFailure(null);
    } catch (error) {
      setFailure(error instanceof ApiError && error.status === 404 ? 'missing' : 'failed');
    }
  }, [id]);
  useEffect(() => void load(), [load]);

  return (
    <section className="work-page work-page--narrow" aria-label="Task">
      <BackToTasks />
      {failure ? (
        <p className="work-page__problem" role="alert">{failure === 'missing' ? 'Task not found' : 'Failed to load task'}</p>
      ) : !task ? (
        <LoadingRegion label="Loading...">
          <Skeleton lines={6} />
        </LoadingRegion>
      ) : (
        <TaskEditor key={task.task_id} task={task} choices={choices} onSaved={() => void load()} />
      )}
    </section>
  );
}
