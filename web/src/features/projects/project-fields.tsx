// A project's properties edited in place: each change is sent 300 ms after it is made (a newer change to the
// same field replaces a waiting one), then the owner reloads.
import { useEffect, useRef, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { Select } from '../../core/ui/select';
import { Switch } from '../../core/ui/switch';
import { ToggleGroup } from '../../core/ui/toggle-group';
import type { Project } from '../work-items/project-types';
import { endOfLocalDayIso, localDayOf, savedTime } from '../work-items/work-item-format';

export const PROJECT_COLORS = ['#6C8664', '#243B53', '#C96E4B', '#C9A34A', '#7C6F9B', '#4A8BA8', '#96836C', '#5B9A8B', '#8B6C96', '#B5785B', '#7B8F4A', '#6B7B8D'];
export const SAVE_DELAY_MS = 300;
const NONE = '__none__';

/** Holds at most one waiting change per field; each is sent once its 300 ms are up. */
export class ProjectSaver {
  private readonly waiting = new Map<string, { value: unknown; timer: ReturnType<typeof setTimeout> }>();

  constructor(private readonly send: (changes: Record<string, unknown>) => void) {}

  change(field: string, value: unknown): void {
    const earlier = this.waiting.get(field);
    if (earlier) clearTimeout(earlier.timer);
    const timer = setTimeout(() => {
      this.waiting.delete(field);
      this.send({ [field]: value });
    }, SAVE_DELAY_MS);
    this.waiting.set(field, { value, timer });
  }

  get pending(): boolean {
    return this.waiting.size > 0;
  }

  cancel(): void {
    this.waiting.forEach((entry) => clearTimeout(entry.timer));
    this.waiting.clear();
  }
}

export function ProjectFields({ project, onSaved }: { project: Project; onSaved(): void }) {
  const [name, setName] = useState(project.name);
  const [description, setDescription] = useState(project.description ?? '');
  const [editingDescription, setEditingDescription] = useState(false);
  const [clients, setClients] = useState<{ client_id: string; name: string; is_active?: boolean }[]>([]);
  const [busy, setBusy] = useState(0);
  const [savedAt, setSavedAt] = useState<Date | null>(null);
  const reload = useRef(onSaved);
  reload.current = onSaved;

  const saver = useRef(
    new ProjectSaver((changes) => {
      setBusy((count) => count + 1);
      apiClient
        .patch(`/projects/${encodeURIComponent(project.project_id)}`, changes)
        .then(() => setSavedAt(new Date()))
        .catch(() => undefined)
        .finally(() => {
          setBusy((count) => count - 1);
          reload.current();
        });
    }),
  );
  useEffect(() => () => saver.current.cancel(), []);
  useEffect(() => {
    setName(project.name);
    setDescription(project.description ?? '');
  }, [project]);
  useEffect(() => {
    apiClient
      .get<{ data: typeof clients }>('/clients')
      .then((reply) => setClients(reply.data))
      .catch(() => setClients([]));
  }, []);

  const change = (field: keyof Project, value: unknown) => {
    saver.current.change(field, value);
    setBusy((count) => count);
  };
  const color = project.color ?? PROJECT_COLORS[0]!;

  return (
    <div className="project-fields">
      <span className="project-fields__saved" role="status">
        {busy > 0 || saver.current.pending ? 'Saving...' : savedAt ? `Saved ${savedTime(savedAt)}` : ''}
      </span>
      <Field label="Name">
        <TextInput
          value={name}
          maxLength={200}
          placeholder="Project name"
          onChange={(event) => setName(event.target.value)}
          onBlur={() => {
            const trimmed = name.trim();
            if (trimmed && trimmed !== project.name) change('name', trimmed);
            else setName(project.name);
          }}
        />
      </Field>
      <div className="project-fields__group">
        <div className="project-fields__label-row">
          <span className="project-fields__label">Description</span>
          <ToggleGroup
            label="Description format"
            size="sm"
            value={project.description_content_type === 'markdown' ? 'markdown' : 'plain'}
            onValueChange={(value) => value && change('description_content_type', value)}
            options={[
              { value: 'plain', label: 'Plain' },
              { value: 'markdown', label: 'Markdown' },
            ]}
          />
        </div>
        {editingDescription ? (
          <Field label="Description" hideLabel>
            <TextArea
              autoFocus
              rows={4}
              placeholder="Project description..."
              value={description}
              onChange={(event) => setDescription(event.target.value)}
              onBlur={() => {
                setEditingDescription(false);
                const next = description.trim() || null;
                if (next !== (project.description ?? null)) change('description', next);
              }}
            />
          </Field>
        ) : (
          <div
            role="button"
            tabIndex={0}
            className={`project-fields__description${project.description ? '' : ' project-fields__description--empty'}`}
            onClick={() => setEditingDescription(true)}
            onKeyDown={(event) => {
              if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                setEditingDescription(true);
              }
            }}
          >
            {project.description || 'Project description...'}
          </div>
        )}
      </div>
      <div className="project-fields__grid">
        <Field label="Client">
          <Select
            value={project.client_id ?? NONE}
            onValueChange={(value) => change('client_id', value === NONE ? null : value)}
            options={[{ value: NONE, label: 'No client' }, ...clients
                // A deactivated client is no longer offered, but stays shown on the projects it is set on.
                .filter((client) => client.is_active !== false || client.client_id === project.client_id)
                .map((client) => ({ value: client.client_id, label: client.name }))]}
          />
        </Field>
        <Field label="Nature of work">
          <Select
            value={project.default_work_mode}
            onValueChange={(value) => change('default_work_mode', value)}
            options={[
              { value: 'planned', label: 'Planned focus (planned)' },
              { value: 'reactive', label: 'Operational & support (reactive)' },
            ]}
          />
        </Field>
        <Field label="Target date">
          <TextInput type="date" title="Soft target — slipping past this flags the project as behind, not overdue." value={project.target_date ?? ''} onChange={(event) => change('target_date', event.target.value || null)} />
        </Field>
        <Field label="Due date">
          <TextInput type="date" title="Hard deadline — past this date the project is overdue." value={localDayOf(project.due_date)} onChange={(event) => change('due_date', event.target.value ? endOfLocalDayIso(event.target.value) : null)} />
        </Field>
      </div>
      <div className="project-fields__group" role="radiogroup" aria-label="Color">
        <span className="project-fields__label">Color</span>
        <div className="project-fields__swatches">
          {PROJECT_COLORS.map((swatch) => (
            <button
              key={swatch}
              type="button"
              role="radio"
              aria-checked={swatch === color}
              aria-label={swatch}
              className={`project-fields__swatch${swatch === color ? ' project-fields__swatch--current' : ''}`}
              style={{ background: swatch }}
              onClick={() => change('color', swatch)}
            />
          ))}
        </div>
      </div>
      <Switch checked={project.billable} onCheckedChange={(on) => change('billable', on)} label="Billable" />
    </div>
  );
}
