import { useCallback, useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { Button, IconButton } from '../../core/ui/button';
import { ConfirmDialog } from '../../core/ui/confirm-dialog';
import { Field, TextInput } from '../../core/ui/field';
import { Check, Plus, Trash2, X } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { TemplatesBox } from './templates-box';
import {
  byPosition, CATEGORIES, categoryInfo, DEFAULT_COLOR, deleteWarning, heirOf, type StatusCategory, statusEdit, type WorkflowStatus,
} from './workflow-rules';

const CATEGORY_OPTIONS = CATEGORIES.map((entry) => ({ value: entry.value, label: entry.label }));

function AddStatusRow({ onAdd, onClose }: { onAdd: (name: string, category: StatusCategory, color: string) => Promise<void>; onClose: () => void }) {
  const [name, setName] = useState('');
  const [category, setCategory] = useState<StatusCategory>('unstarted');
  const [color, setColor] = useState(DEFAULT_COLOR);
  const [adding, setAdding] = useState(false);
  const add = async () => {
    if (name.trim() === '' || adding) return;
    setAdding(true);
    try {
      await onAdd(name.trim(), category, color);
      onClose();
    } catch {
      // The API client showed the failure; the row stays for another try.
    } finally {
      setAdding(false);
    }
  };
  return (
    <div className="workflow-row workflow-row--form">
      <Field label="Status name" hideLabel>
        <TextInput
          autoFocus
          placeholder="Status name..."
          value={name}
          maxLength={60}
          onChange={(event) => setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') void add();
            if (event.key === 'Escape') onClose();
          }}
        />
      </Field>
      <Select label="Category" size="sm" value={category} onValueChange={(value) => setCategory(value as StatusCategory)} options={CATEGORY_OPTIONS} />
      <Field label="Color:">
        <TextInput type="color" value={color} onChange={(event) => setColor(event.target.value)} />
      </Field>
      <Button size="sm" tone="ghost" onClick={onClose}>
        Cancel
      </Button>
      <Button size="sm" tone="primary" disabled={name.trim() === '' || adding} onClick={add}>
        {adding ? '...' : 'Add'}
      </Button>
    </div>
  );
}

function StatusRow({ status, canEdit, onSave, onDefault, onDelete }: {
  status: WorkflowStatus; canEdit: boolean;
  onSave: (change: { name: string; category: StatusCategory }) => Promise<void>; onDefault: () => void; onDelete: () => void;
}) {
  const [editing, setEditing] = useState(false);
  const [name, setName] = useState(status.name);
  const [category, setCategory] = useState(status.category);
  const info = categoryInfo(status.category);
  const cancel = () => {
    setName(status.name);
    setCategory(status.category);
    setEditing(false);
  };
  const save = async () => {
    const change = statusEdit(status, name, category);
    if (change) await onSave(change).catch(() => undefined);
    setEditing(false);
  };
  return (
    <li className="workflow-row">
      <span className="settings-dot" style={{ background: status.color }} aria-hidden="true" />
      {editing ? (
        <>
          <Field label="Status name" hideLabel>
            <TextInput
              autoFocus
              size="sm"
              value={name}
              onChange={(event) => setName(event.target.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter') void save();
                if (event.key === 'Escape') cancel();
              }}
            />
          </Field>
          <Select label="Category" size="sm" value={category} onValueChange={(value) => setCategory(value as StatusCategory)} options={CATEGORY_OPTIONS} />
          <IconButton size="sm" icon={Check} label="Save" onClick={save} />
          <IconButton size="sm" icon={X} label="Cancel" onClick={cancel} />
        </>
      ) : (
        <button type="button" className="workflow-row__name" title="Click to edit" disabled={!canEdit} onClick={() => setEditing(true)}>
          {status.name}
        </button>
      )}
      <span className="workflow-chip" style={{ borderColor: info.color }}>
        {info.label}
      </span>
      {status.is_default ? (
        <span className="settings-page__muted">default</span>
      ) : (
        canEdit && (
          <Button size="sm" tone="ghost" title="Set as default" onClick={onDefault}>
            set default
          </Button>
        )
      )}
      {canEdit && <IconButton size="sm" icon={Trash2} label="Delete status" onClick={onDelete} />}
    </li>
  );
}

/** A team's workflow statuses: templates, adding, inline renaming, the default, and deleting with confirmation; `onChanged` hears of every change. */
export function WorkflowStatusesEditor({ teamId, canEdit, onChanged }: { teamId: string; canEdit: boolean; onChanged?: () => void }) {
  const [statuses, setStatuses] = useState<WorkflowStatus[] | null>(null);
  const [adding, setAdding] = useState(false);
  const [deleting, setDeleting] = useState<WorkflowStatus | null>(null);
  const base = `/teams/${teamId}/workflow-statuses`;
  const reload = useCallback(async () => {
    const answer = await apiClient.get<{ data: WorkflowStatus[] }>(base).catch(() => null);
    if (answer) setStatuses(byPosition(answer.data));
  }, [base]);
  useEffect(() => {
    setStatuses(null);
    void reload();
  }, [reload]);

  const change = async (call: Promise<unknown>) => {
    await call;
    await reload();
    onChanged?.();
  };
  const remove = async (status: WorkflowStatus) => {
    await change(apiClient.delete(`${base}/${status.status_id}${status.task_count ? '?confirm=true' : ''}`));
  };
  const rows = statuses ?? [];
  const heir = deleting ? heirOf(rows, deleting) : null;

  return (
    <section className="workflow-editor" aria-labelledby={`statuses-${teamId}`}>
      <div className="workflow-editor__head">
        <h3 id={`statuses-${teamId}`}>{`Workflow Statuses (${rows.length})`}</h3>
        {canEdit && (
          <>
            <TemplatesBox<{ template_id: string; display_name: string; statuses: unknown[] }>
              path="/workflow-templates"
              notice="This will replace all existing statuses. Tasks will be unassigned from their current status."
              describe={(template) => ({ template_id: template.template_id, display_name: template.display_name, detail: `${template.statuses.length} statuses` })}
              onApply={(templateId) => change(apiClient.post(`${base}/apply-template`, { template_id: templateId, replace_existing: true }))}
            />
            <Button size="sm" icon={Plus} onClick={() => setAdding(true)}>
              Add
            </Button>
          </>
        )}
      </div>
      {adding && (
        <AddStatusRow onClose={() => setAdding(false)} onAdd={(name, category, color) => change(apiClient.post(base, { name, category, color }))} />
      )}
      {statuses === null ? (
        <p className="settings-page__muted">Loading...</p>
      ) : rows.length === 0 ? (
        <p className="settings-page__muted">No workflow statuses configured</p>
      ) : (
        <ul className="workflow-list">
          {rows.map((status) => (
            <StatusRow
              key={status.status_id}
              status={status}
              canEdit={canEdit}
              onSave={(edit) => change(apiClient.patch(`${base}/${status.status_id}`, edit))}
              onDefault={() => void change(apiClient.patch(`${base}/${status.status_id}`, { is_default: true })).catch(() => undefined)}
              onDelete={() => (status.task_count ? setDeleting(status) : void remove(status).catch(() => undefined))}
            />
          ))}
        </ul>
      )}
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title={`Delete “${deleting?.name ?? ''}”?`}
        description={deleting ? deleteWarning('status', deleting, heir?.name ?? null) : undefined}
        confirmLabel="Delete"
        onConfirm={() => remove(deleting!)}
      />
    </section>
  );
}
