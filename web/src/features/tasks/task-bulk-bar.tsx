// The bar for many selected tasks: one field for all of them, due date, add to plate, delete.
import { useState } from 'react';
import { toast } from 'sonner';
import { Button, IconButton } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { TextInput } from '../../core/ui/field';
import { X } from '../../core/ui/icons';
import { Popover } from '../../core/ui/popover';
import { Select } from '../../core/ui/select';
import type { Member, Project } from '../work-items/project-types';
import { addTaskToPlate, type TodayPlate } from '../work-items/plate-adds';
import type { Task } from '../work-items/task-types';
import { endOfLocalDayIso } from '../work-items/work-item-format';
import { deleteTask, patchTask } from '../work-items/work-items-api';
import { bulkDeleteMessage, bulkFieldMessage, NOTHING_NEW_MESSAGE, planPlateAdd, plateAddMessage, type BulkField } from './bulk-messages';

const NONE = '__none__';
const OVERFLOW_TOAST_MS = 5000;

/** Runs one call per task, all at once; answers how many failed. */
async function countFailures(tasks: Task[], call: (task: Task) => Promise<unknown>): Promise<number> {
  const results = await Promise.allSettled(tasks.map(call));
  return results.filter((result) => result.status === 'rejected' || result.value === false).length;
}

export function TaskBulkBar({
  selected, goals, projects, members, today, onClear, onDone,
}: {
  selected: Task[];
  goals: { goal_id: string; title: string }[];
  projects: Project[];
  members: Member[];
  today: TodayPlate | null;
  onClear(): void;
  onDone(clearSelection: boolean): void;
}) {
  const [busy, setBusy] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [dueOpen, setDueOpen] = useState(false);
  const [due, setDue] = useState('');
  const n = selected.length;

  const run = async (action: () => Promise<void>, clear = false) => {
    setBusy(true);
    try {
      await action();
    } finally {
      setBusy(false);
      onDone(clear);
    }
  };

  const setField = (field: BulkField, changes: Partial<Task>) =>
    run(async () => {
      const failed = await countFailures(selected, (task) => patchTask(task.task_id, changes, true));
      (failed ? toast.error : toast.success)(bulkFieldMessage(field, n, failed));
    });

  const addToPlate = () =>
    run(async () => {
      const plan = planPlateAdd(selected.map((task) => task.task_id), today?.taskIds ?? new Set(), today?.count ?? 0, today?.capacity ?? 25);
      if (plan.kind === 'nothing-new') return void toast(NOTHING_NEW_MESSAGE);
      if (plan.kind === 'overflow') return void toast.error(plan.message, { duration: OVERFLOW_TOAST_MS });
      const adding = selected.filter((task) => plan.taskIds.includes(task.task_id));
      const failed = await countFailures(adding, async (task) => (await addTaskToPlate(task)).outcome === 'added');
      (failed ? toast.error : toast.success)(plateAddMessage(adding.length, failed));
    });

  const remove = () =>
    run(async () => {
      setConfirming(false);
      const failed = await countFailures(selected, (task) => deleteTask(task.task_id, true));
      (failed ? toast.error : toast.success)(bulkDeleteMessage(n, failed));
    }, true);

  const choose = (field: BulkField, key: keyof Task) => (value: string) => void setField(field, { [key]: value === NONE ? null : value });

  return (
    <div className="bulk-bar" role="toolbar" aria-label="Selected tasks">
      <span className="bulk-bar__count">{n} selected</span>
      <Button size="sm" tone="ghost" onClick={onClear} disabled={busy}>
        Clear
      </Button>
      <Select label="Goal" size="sm" disabled={busy} value={undefined} placeholder="Goal" onValueChange={choose('Goal', 'goal_id')} options={[{ value: NONE, label: 'No goal' }, ...goals.map((goal) => ({ value: goal.goal_id, label: goal.title }))]} />
      <Select label="Project" size="sm" disabled={busy} value={undefined} placeholder="Project" onValueChange={choose('Project', 'project_id')} options={[{ value: NONE, label: 'No project' }, ...projects.map((project) => ({ value: project.project_id, label: project.name }))]} />
      <Select label="Assignee" size="sm" disabled={busy} value={undefined} placeholder="Assignee" onValueChange={choose('Assignee', 'assignee_id')} options={[{ value: NONE, label: 'Unassigned' }, ...members.map((member) => ({ value: member.actor_id, label: member.display_name }))]} />
      <Select
        label="Status"
        size="sm"
        disabled={busy}
        value={undefined}
        placeholder="Status"
        onValueChange={(value) => void setField('Status', { status: value as Task['status'] })}
        options={[
          { value: 'pending', label: 'Open' },
          { value: 'in_progress', label: 'In progress' },
          { value: 'done', label: 'Done' },
          { value: 'cancelled', label: 'Cancelled' },
        ]}
      />
      <Popover
        label="Set due date"
        open={dueOpen}
        onOpenChange={setDueOpen}
        trigger={<Button size="sm" tone="secondary" disabled={busy}>Set due date</Button>}
      >
        <div className="bulk-bar__due">
          <TextInput type="date" aria-label="Due date" value={due} onChange={(event) => setDue(event.target.value)} />
          <Button size="sm" tone="ghost" onClick={() => { setDueOpen(false); void setField('Due date', { due_date: null }); }}>
            Clear
          </Button>
          <Button size="sm" tone="primary" disabled={!due} onClick={() => { setDueOpen(false); void setField('Due date', { due_date: endOfLocalDayIso(due) }); }}>
            Apply
          </Button>
        </div>
      </Popover>
      <Button size="sm" tone="secondary" disabled={busy} onClick={() => void addToPlate()}>
        Add to plate
      </Button>
      <Button size="sm" tone="danger" disabled={busy} onClick={() => setConfirming(true)}>
        Delete
      </Button>
      <IconButton size="sm" tone="ghost" icon={X} label="Close" onClick={onClear} />
      <Dialog
        open={confirming}
        onOpenChange={setConfirming}
        size="sm"
        title={`Delete ${n} ${n === 1 ? 'task' : 'tasks'}?`}
        description="Sessions linked to these tasks will lose their task reference."
        footer={
          <>
            <Button tone="ghost" onClick={() => setConfirming(false)}>Cancel</Button>
            <Button tone="danger" onClick={() => void remove()}>Delete</Button>
          </>
        }
      />
    </div>
  );
}
