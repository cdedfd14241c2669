// The choices the task editor offers, loaded once when a task view opens (failures leave them empty).
import { useEffect, useState } from 'react';
import type { TaskChoices } from '../tasks/task-editor';
import { fetchProjects, fetchTasks, fetchTeams, readOrEmpty } from './work-items-api';

export const EMPTY_CHOICES: TaskChoices = { goals: [], projects: [], teams: [], tasks: [] };

export function useTaskChoices(): TaskChoices {
  const [choices, setChoices] = useState<TaskChoices>(EMPTY_CHOICES);
  useEffect(() => {
    let live = true;
    void Promise.all([
      readOrEmpty<TaskChoices['goals'][number]>('/goals?status=active'),
      fetchProjects(false).catch(() => []),
      fetchTeams(),
      fetchTasks().catch(() => []),
    ]).then(([goals, projects, teams, tasks]) => {
      if (live) setChoices({ goals, projects, teams, tasks });
    });
    return () => {
      live = false;
    };
  }, []);
  return choices;
}
