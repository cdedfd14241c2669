// The task list's filter bar: status, team, project, assignee, sort and view. Memoised, and each picker drawn
// again only when its own value or choices change: a long project or member list is not redrawn on every
// sort or status click.
import { memo, useMemo } from 'react';
import { Button } from '../../core/ui/button';
import { Select, type SelectOption } from '../../core/ui/select';
import { ToggleGroup } from '../../core/ui/toggle-group';
import type { Member, Project, Team } from '../work-items/project-types';
import { teamLabel } from '../work-items/project-types';
import { ASSIGNED_TO_ME, chooseSort, NO_PROJECT, UNASSIGNED, type SortKey, type TaskListQuery } from './task-list-query';

const ALL = '__all__';
const PickerSelect = memo(Select);

const STATUS_OPTIONS = [
  { value: 'active', label: 'Active' },
  { value: 'pending', label: 'Open' },
  { value: 'in_progress', label: 'In Progress' },
  { value: 'done', label: 'Done' },
  { value: 'cancelled', label: 'Cancelled' },
  { value: 'all', label: 'All' },
];
const SORT_OPTIONS = [
  { value: 'created_at', label: 'Created' },
  { value: 'title', label: 'Title' },
  { value: 'project', label: 'Project' },
];
const VIEW_OPTIONS = [
  { value: 'flat', label: 'List' },
  { value: 'grouped', label: 'By project' },
  { value: 'by_assignee', label: 'By assignee' },
];

interface TaskListFiltersProps {
  query: TaskListQuery;
  teams: Team[];
  projects: Project[];
  members: Member[];
  /** Applies filter changes to the address; must keep its identity between renders. */
  onChange(changes: Partial<TaskListQuery>): void;
}

export const TaskListFilters = memo(function TaskListFilters({ query, teams, projects, members, onChange }: TaskListFiltersProps) {
  const teamOptions = useMemo<SelectOption[]>(() => [{ value: ALL, label: 'All teams' }, ...teams.map((team) => ({ value: team.team_id, label: teamLabel(team) }))], [teams]);
  const projectOptions = useMemo<SelectOption[]>(
    () => [
      { value: ALL, label: 'All projects' },
      { value: NO_PROJECT, label: 'No project' },
      ...projects.map((project) => ({ value: project.project_id, label: project.name })),
    ],
    [projects],
  );
  const assigneeOptions = useMemo<SelectOption[]>(
    () => [
      { value: ALL, label: 'Anyone' },
      { value: ASSIGNED_TO_ME, label: 'Assigned to me' },
      { value: UNASSIGNED, label: 'Unassigned' },
      ...members.map((member) => ({ value: member.actor_id, label: member.display_name })),
    ],
    [members],
  );
  const pick = useMemo(
    () => ({
      team: (value: string) => onChange({ team: value === ALL ? null : value }),
      project: (value: string) => onChange({ project: value === ALL ? null : value }),
      assignee: (value: string) => onChange({ assignee: value === ALL ? null : value }),
    }),
    [onChange],
  );

  return (
    <div className="tasks-filters">
      <ToggleGroup
        label="Status"
        size="sm"
        value={query.status}
        onValueChange={(value) => value && onChange({ status: value as TaskListQuery['status'] })}
        options={STATUS_OPTIONS}
      />
      {teams.length > 1 && <PickerSelect label="Team" size="sm" value={query.team ?? ALL} onValueChange={pick.team} options={teamOptions} />}
      <PickerSelect label="Project" size="sm" value={query.project ?? ALL} onValueChange={pick.project} options={projectOptions} />
      <PickerSelect label="Assignee" size="sm" value={query.assignee ?? ALL} onValueChange={pick.assignee} options={assigneeOptions} />
      <PickerSelect label="Sort" size="sm" value={query.sort} onValueChange={(value) => onChange(chooseSort(query, value as SortKey))} options={SORT_OPTIONS} />
      <Button size="sm" tone="ghost" onClick={() => onChange({ dir: query.dir === 'asc' ? 'desc' : 'asc' })} aria-label={`Sort direction: ${query.dir === 'asc' ? 'ascending' : 'descending'}`}>
        {query.dir === 'asc' ? '↑ Asc' : '↓ Desc'}
      </Button>
      <ToggleGroup
        label="View"
        size="sm"
        value={query.view}
        onValueChange={(value) => value && onChange({ view: value as TaskListQuery['view'] })}
        options={VIEW_OPTIONS}
      />
    </div>
  );
});
