// The task page's section of work-type fields: every field the task's type enables, pinned first, each saved when
// settled; a required field left blank is refused here before the server would refuse it.
import { useEffect, useState } from 'react';
import type { Task } from '../work-items/task-types';
import { FieldControl, fieldsFor, requiredMessage, useTypeFields } from '../work-items/work-type-fields';

export function TaskTypeFields({ task, onSave }: { task: Task; onSave(values: Record<string, string>): Promise<void> }) {
  const fields = fieldsFor(useTypeFields(task.team_id, task.work_type_id), 'edit');
  const [drafts, setDrafts] = useState<Record<string, string>>(task.field_values ?? {});
  const [missing, setMissing] = useState<string | null>(null);
  useEffect(() => setDrafts(task.field_values ?? {}), [task.field_values]);
  if (fields.length === 0) return null;

  const commit = (key: string, value: string, required: boolean) => {
    const next = value.trim();
    if (required && !next) return setMissing(key);
    setMissing(null);
    if (next !== (task.field_values?.[key] ?? '')) void onSave({ [key]: next });
  };

  return (
    <section className="task-editor__section" aria-labelledby="task-type-fields">
      <h3 id="task-type-fields" className="task-editor__heading">Fields</h3>
      <div className="task-editor__grid">
        {fields.map((field) => (
          <FieldControl
            key={field.field_key}
            field={field}
            value={drafts[field.field_key] ?? ''}
            error={missing === field.field_key ? requiredMessage(field) : null}
            onChange={(value) => setDrafts((current) => ({ ...current, [field.field_key]: value }))}
            onCommit={(value) => commit(field.field_key, value, field.is_required)}
          />
        ))}
      </div>
    </section>
  );
}
