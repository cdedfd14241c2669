import { useEffect, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { Checkbox } from '../../core/ui/checkbox';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { documentsApi, type ProjectOption } from './documents-api';

interface ExtractedTask {
  title: string;
  source_snippet: string;
  estimated_minutes: number | null;
}

interface Row extends ExtractedTask {
  checked: boolean;
}

const NONE = '__none__';
const SNIPPET_SHOWN = 120;
const CREATED_TOAST_MS = 4_000;
export const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? '' : 's'}`;

/** "Extract Tasks": the tasks found in the document, to pick, retitle and file under a project and goal. */
export function ExtractTasksDialog({ open, onOpenChange, documentId, projectId }: { open: boolean; onOpenChange(open: boolean): void; documentId: string; projectId: string | null }) {
  const [rows, setRows] = useState<Row[] | null>(null);
  const [message, setMessage] = useState('');
  const [projects, setProjects] = useState<ProjectOption[]>([]);
  const [goals, setGoals] = useState<{ goal_id: string; title: string }[]>([]);
  const [project, setProject] = useState(projectId ?? NONE);
  const [goal, setGoal] = useState(NONE);
  const [creating, setCreating] = useState(false);

  useEffect(() => {
    if (!open) return;
    setRows(null);
    setProject(projectId ?? NONE);
    setGoal(NONE);
    apiClient.post<{ data: { tasks: ExtractedTask[]; assistant_message: string } }>(`/documents/${documentId}/extract-tasks`, {}).then(
      (reply) => {
        setRows(reply.data.tasks.map((task) => ({ ...task, checked: true })));
        setMessage(reply.data.assistant_message);
      },
      () => setRows([]),
    );
    documentsApi.projects().then(setProjects, () => setProjects([]));
    apiClient.get<{ data: { goal_id: string; title: string }[] }>('/goals?status=active').then((reply) => setGoals(reply.data), () => setGoals([]));
  }, [open, documentId, projectId]);

  const chosen = (rows ?? []).filter((row) => row.checked);
  const change = (index: number, changes: Partial<Row>) => setRows((current) => current!.map((row, at) => (at === index ? { ...row, ...changes } : row)));

  const create = async () => {
    setCreating(true);
    let created = 0;
    for (const row of chosen.filter((task) => task.title.trim() !== '')) {
      try {
        // The local server's task form takes no description or source document yet: the title, filing and estimate go.
        await apiClient.post('/tasks', {
          title: row.title.trim(),
          ...(project !== NONE ? { project_id: project } : {}),
          ...(goal !== NONE ? { goal_id: goal } : {}),
          ...(row.estimated_minutes ? { estimated_duration_min: row.estimated_minutes } : {}),
        });
        created += 1;
      } catch {
        // A task that could not be created is skipped and not counted.
      }
    }
    setCreating(false);
    onOpenChange(false);
    if (created > 0) toast.success(`Created ${plural(created, 'task')}`, { duration: CREATED_TOAST_MS });
  };

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Extracted tasks"
      size="lg"
      footer={
        <>
          <Button onClick={() => onOpenChange(false)}>Cancel</Button>
          <Button tone="primary" loading={creating} disabled={chosen.length === 0} onClick={() => void create()}>
            Create {plural(chosen.length, 'task')}
          </Button>
        </>
      }
    >
      {rows === null ? (
        <LoadingRegion label="Finding tasks">
          <Skeleton lines={4} />
        </LoadingRegion>
      ) : (
        <div className="extract-tasks">
          <p>{rows.length === 0 ? 'No tasks found in this document.' : `Found ${plural(rows.length, 'task')} in this document. Pick which to create and where to file them.`}</p>
          {message && <p className="extract-tasks__assistant">{message}</p>}
          <div className="extract-tasks__pickers">
            <Field label="Project">
              <Select value={project} onValueChange={setProject} options={[{ value: NONE, label: 'None' }, ...projects.map((item) => ({ value: item.project_id, label: item.name }))]} />
            </Field>
            <Field label="Goal">
              <Select value={goal} onValueChange={setGoal} options={[{ value: NONE, label: 'None (reactive)' }, ...goals.map((item) => ({ value: item.goal_id, label: item.title }))]} />
            </Field>
          </div>
          {rows.length > 0 && (
            <Checkbox
              checked={chosen.length === rows.length}
              onCheckedChange={(checked) => setRows(rows.map((row) => ({ ...row, checked })))}
              label={`Select all`}
              hint={`${chosen.length} of ${rows.length} selected`}
            />
          )}
          <ul className="extract-tasks__list">
            {rows.map((row, index) => (
              <li key={index} className="extract-tasks__row">
                <Checkbox checked={row.checked} onCheckedChange={(checked) => change(index, { checked })} label={`Create task ${index + 1}`} />
                <div className="extract-tasks__fields">
                  <Field label="Task title" hideLabel>
                    <TextInput value={row.title} placeholder="Task title" onChange={(event) => change(index, { title: event.target.value })} />
                  </Field>
                  <span className="extract-tasks__source">
                    from: “{row.source_snippet.slice(0, SNIPPET_SHOWN)}”{row.estimated_minutes !== null && ` ~${row.estimated_minutes}m`}
                  </span>
                </div>
              </li>
            ))}
          </ul>
        </div>
      )}
    </Dialog>
  );
}
