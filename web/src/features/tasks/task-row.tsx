// One row of the task list: selection box, the status badge that moves the task on, title with project and
// goal, time, and the session and plate actions. Memoised: scrolling draws only the rows that come into view.
// Drawn from plain elements with the kit's classes (a new order or filter redraws every row in view at once);
// the status badge's tooltip mounts when the badge is first hovered or focused.
import { memo } from 'react';
import { IconButton } from '../../core/ui/button';
import { ListCheckbox } from '../../core/ui/checkbox';
import { ListChecks, Play, Timer } from '../../core/ui/icons';
import { OnDemandTooltip } from '../../core/ui/tooltip';
import { nextStatus, STATUS_COLORS, STATUS_LABEL, type Task } from '../work-items/task-types';
import { formatDuration } from '../work-items/work-item-format';

export interface TaskRowActions {
  cycleStatus(task: Task): void;
  open(task: Task): void;
  select(task: Task, on: boolean): void;
  startSession(task: Task): void;
  focus(task: Task): void;
  addToPlate(task: Task): void;
}

interface TaskRowProps {
  task: Task;
  /** Shown in the detail panel. */
  open: boolean;
  checked: boolean;
  /** The running session is on this task. */
  running: boolean;
  onPlate: boolean;
  projectName: string | null;
  projectColor: string | null;
  goalTitle: string | null;
  showProjectColumn: boolean;
  actions: TaskRowActions;
}

export const TaskRow = memo(function TaskRow({
  task, open, checked, running, onPlate, projectName, projectColor, goalTitle, showProjectColumn, actions,
}: TaskRowProps) {
  const colors = STATUS_COLORS[task.status];
  const next = STATUS_LABEL[nextStatus(task.status)];
  return (
    <div className="task-row" role="row" aria-selected={open}>
      <div role="gridcell" className="task-row__select">
        <ListCheckbox checked={checked} onCheckedChange={(on) => actions.select(task, on)} label={`Select ${task.title}`} />
      </div>
      <div role="gridcell">
        <OnDemandTooltip content={`Click to change to ${next}`}>
          <button type="button" className="task-row__status" style={{ color: colors.text, background: colors.background }} onClick={() => actions.cycleStatus(task)} aria-label={`${STATUS_LABEL[task.status]} — click to change to ${next}`}>
            {STATUS_LABEL[task.status]}
          </button>
        </OnDemandTooltip>
      </div>
      <div role="gridcell" className="task-row__main">
        <button type="button" className="task-row__title" onClick={() => actions.open(task)}>
          <span className="task-row__key">{task.human_id}</span> {task.title}
        </button>
        <span className="task-row__meta">
          {projectName !== null && (
            <span className="task-row__project">
              <span className="task-row__swatch" style={{ background: projectColor ?? undefined }} aria-hidden="true" />
              {projectName}
            </span>
          )}
          {goalTitle !== null && <span className="task-row__goal">{goalTitle}</span>}
        </span>
      </div>
      {showProjectColumn && <div role="gridcell" className="task-row__time">{projectName ?? ''}</div>}
      <div role="gridcell" className="task-row__time">
        {task.time_logged_min > 0 ? formatDuration(task.time_logged_min) : task.estimated_duration_min ? formatDuration(task.estimated_duration_min) : ''}
      </div>
      <div role="gridcell" className="task-row__actions">
        <IconButton
          size="sm"
          tone="ghost"
          icon={Play}
          label={running ? 'Session already active for this task' : 'Start session'}
          disabled={running}
          onClick={() => actions.startSession(task)}
        />
        <IconButton size="sm" tone="ghost" icon={Timer} label="Start focus session" onClick={() => actions.focus(task)} />
        <IconButton
          size="sm"
          tone="ghost"
          icon={ListChecks}
          label={onPlate ? 'Already on today’s plate' : 'Add to today’s plate'}
          disabled={onPlate}
          onClick={() => actions.addToPlate(task)}
        />
      </div>
    </div>
  );
});
