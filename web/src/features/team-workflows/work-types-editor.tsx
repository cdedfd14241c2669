import { useCallback, useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { Button, IconButton } from '../../core/ui/button';
import { Checkbox } from '../../core/ui/checkbox';
import { ConfirmDialog } from '../../core/ui/confirm-dialog';
import { Field, TextInput } from '../../core/ui/field';
import { Plus, Trash2 } from '../../core/ui/icons';
import { TemplatesBox } from './templates-box';
import {
  byPosition, DEFAULT_COLOR, DEFAULT_ICON, deleteWarning, heirOf, type LibraryField, offeredFields, treeMark, typeNames, type WorkType, type WorkTypeField,
} from './workflow-rules';

function AddWorkTypeRow({ onAdd, onClose }: { onAdd: (body: { name: string; icon: string; color: string; is_default: boolean }) => Promise<void>; onClose: () => void }) {
  const blank = { name: '', icon: '', color: DEFAULT_COLOR, is_default: false };
  const [form, setForm] = useState(blank);
  const [adding, setAdding] = useState(false);
  const add = async () => {
    if (form.name.trim() === '' || adding) return;
    setAdding(true);
    try {
      await onAdd({ ...form, name: form.name.trim(), icon: form.icon.trim() || DEFAULT_ICON });
      setForm(blank);
    } catch {
      // The API client showed the failure; the form keeps what was typed.
    } finally {
      setAdding(false);
    }
  };
  const onEnter = (event: React.KeyboardEvent) => {
    if (event.key === 'Enter') void add();
    if (event.key === 'Escape') onClose();
  };
  return (
    <div className="workflow-row workflow-row--form">
      <Field label="Work type name" hideLabel>
        <TextInput autoFocus placeholder="Work type name..." value={form.name} maxLength={100} onChange={(event) => setForm({ ...form, name: event.target.value })} onKeyDown={onEnter} />
      </Field>
      <Field label="Icon" hideLabel>
        <TextInput placeholder="Icon" value={form.icon} maxLength={8} onChange={(event) => setForm({ ...form, icon: event.target.value })} onKeyDown={onEnter} />
      </Field>
      <Field label="Color:">
        <TextInput type="color" value={form.color} onChange={(event) => setForm({ ...form, color: event.target.value })} />
      </Field>
      <Checkbox checked={form.is_default} onCheckedChange={(checked) => setForm({ ...form, is_default: checked })} label="Default" />
      <Button size="sm" tone="ghost" onClick={onClose}>
        Cancel
      </Button>
      <Button size="sm" tone="primary" disabled={form.name.trim() === '' || adding} onClick={add}>
        {adding ? '...' : 'Add'}
      </Button>
    </div>
  );
}

function FieldLibrary({ enabled, onPick, onClose }: { enabled: WorkTypeField[]; onPick: (key: string) => void; onClose: () => void }) {
  const [library, setLibrary] = useState<LibraryField[] | null>(null);
  useEffect(() => {
    apiClient.get<{ data: LibraryField[] }>('/field-library').then(
      (answer) => setLibrary(answer.data),
      () => setLibrary([]),
    );
  }, []);
  return (
    <div className="workflow-library" role="group" aria-label="Field Library">
      <div className="workflow-editor__head">
        <h4>Field Library</h4>
        <Button size="sm" tone="ghost" onClick={onClose}>
          Close
        </Button>
      </div>
      {library === null ? (
        <p className="settings-page__muted">Loading...</p>
      ) : (
        offeredFields(library, enabled).map((group) => (
          <div key={group.category}>
            <p className="workflow-library__category">{group.category}</p>
            {group.fields.map((field) => (
              <button key={field.key} type="button" className="workflow-templates__choice" onClick={() => onPick(field.key)}>
                <span>{field.display_name}</span>
                <span className="settings-page__muted">{field.field_type}</span>
              </button>
            ))}
          </div>
        ))
      )}
    </div>
  );
}

/** A team's work types: templates, adding, the default, deleting with confirmation, and each type's fields. */
export function WorkTypesEditor({ teamId, canEdit }: { teamId: string; canEdit: boolean }) {
  const [types, setTypes] = useState<WorkType[] | null>(null);
  const [adding, setAdding] = useState(false);
  const [openType, setOpenType] = useState<string | null>(null);
  const [fields, setFields] = useState<Record<string, WorkTypeField[]>>({});
  const [libraryOpen, setLibraryOpen] = useState(false);
  const [deleting, setDeleting] = useState<WorkType | null>(null);
  const base = `/teams/${teamId}/work-types`;

  const reload = useCallback(async () => {
    const answer = await apiClient.get<{ data: WorkType[] }>(base).catch(() => null);
    if (answer) setTypes(answer.data);
  }, [base]);
  useEffect(() => {
    setTypes(null);
    void reload();
  }, [reload]);
  const loadFields = async (typeId: string) => {
    const answer = await apiClient.get<{ data: WorkTypeField[] }>(`${base}/${typeId}/fields`).catch(() => null);
    if (answer) setFields((current) => ({ ...current, [typeId]: byPosition(answer.data) }));
  };
  const toggle = (typeId: string) => {
    setLibraryOpen(false);
    if (openType === typeId) return setOpenType(null);
    setOpenType(typeId);
    if (!fields[typeId]) void loadFields(typeId);
  };
  const remove = async (type: WorkType) => {
    await apiClient.delete(`${base}/${type.work_type_id}${type.task_count ? '?confirm=true' : ''}`);
    if (openType === type.work_type_id) setOpenType(null);
    await reload();
  };
  const rows = types ?? [];
  const heir = deleting ? heirOf(rows, deleting) : null;
  const opened = openType ? fields[openType] : undefined;

  return (
    <section className="workflow-editor" aria-labelledby={`types-${teamId}`}>
      <div className="workflow-editor__head">
        <h3 id={`types-${teamId}`}>Work types</h3>
        {canEdit && (
          <>
            <TemplatesBox<{ template_id: string; display_name: string; types: { name: string }[] }>
              path="/work-type-templates"
              notice="This will replace all existing work types and their field configurations."
              describe={(template) => ({ template_id: template.template_id, display_name: template.display_name, detail: typeNames(template.types) })}
              onApply={async (templateId) => {
                await apiClient.post(`${base}/apply-template`, { template_id: templateId, replace_existing: true });
                setOpenType(null);
                setFields({});
                await reload();
              }}
            />
            <Button size="sm" icon={Plus} onClick={() => setAdding(true)}>
              Add
            </Button>
          </>
        )}
      </div>
      {adding && (
        <AddWorkTypeRow
          onClose={() => setAdding(false)}
          onAdd={async (body) => {
            await apiClient.post(base, body);
            await reload();
          }}
        />
      )}
      {types === null ? (
        <p className="settings-page__muted">Loading...</p>
      ) : rows.length === 0 ? (
        <p className="settings-page__muted">No work types configured</p>
      ) : (
        <ul className="workflow-list">
          {rows.map((type) => (
            <li key={type.work_type_id}>
              <div className="workflow-row">
                <button type="button" className="workflow-row__name" aria-expanded={openType === type.work_type_id} onClick={() => toggle(type.work_type_id)}>
                  <span aria-hidden="true">{type.icon}</span> {type.name}
                </button>
                {type.is_default ? (
                  <span className="settings-page__muted">default</span>
                ) : (
                  canEdit && (
                    <Button size="sm" tone="ghost" onClick={() => void apiClient.patch(`${base}/${type.work_type_id}`, { is_default: true }).then(reload, () => undefined)}>
                      Set as default
                    </Button>
                  )
                )}
                {fields[type.work_type_id] && <span className="settings-page__muted">{`${fields[type.work_type_id]!.length} fields`}</span>}
                {canEdit && (
                  <IconButton
                    size="sm"
                    icon={Trash2}
                    label="Delete work type"
                    onClick={() => (type.task_count ? setDeleting(type) : void remove(type).catch(() => undefined))}
                  />
                )}
              </div>
              {openType === type.work_type_id && (
                <div className="workflow-fields">
                  {opened === undefined ? (
                    <p className="settings-page__muted">Loading...</p>
                  ) : opened.length === 0 ? (
                    <p className="settings-page__muted">No fields enabled</p>
                  ) : (
                    <ul className="workflow-list">
                      {opened.map((field, index) => (
                        <li key={field.field_key} className="workflow-row">
                          <span aria-hidden="true">{treeMark(index, opened.length)}</span>
                          <code>{field.field_key}</code>
                          {field.is_pinned && <span className="workflow-chip">pinned</span>}
                          {field.is_required && <span className="workflow-chip">required</span>}
                          {canEdit && (
                            <IconButton
                              size="sm"
                              icon={Trash2}
                              label="Remove field"
                              onClick={() => void apiClient.delete(`${base}/${type.work_type_id}/fields/${field.field_key}`).then(() => loadFields(type.work_type_id), () => undefined)}
                            />
                          )}
                        </li>
                      ))}
                    </ul>
                  )}
                  {canEdit &&
                    (libraryOpen ? (
                      <FieldLibrary
                        enabled={opened ?? []}
                        onClose={() => setLibraryOpen(false)}
                        onPick={(key) => void apiClient.post(`${base}/${type.work_type_id}/fields`, { field_key: key }).then(() => loadFields(type.work_type_id), () => undefined)}
                      />
                    ) : (
                      <Button size="sm" icon={Plus} onClick={() => setLibraryOpen(true)}>
                        Add field
                      </Button>
                    ))}
                </div>
              )}
            </li>
          ))}
        </ul>
      )}
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title={`Delete “${deleting?.name ?? ''}”?`}
        description={deleting ? deleteWarning('work type', deleting, heir?.name ?? null) : undefined}
        confirmLabel="Delete"
        onConfirm={() => remove(deleting!)}
      />
    </section>
  );
}
