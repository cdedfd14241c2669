// The fields a task's work type enables, as task forms draw them: pinned fields first, required ones refused blank.
import { useEffect, useState } from 'react';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { Select } from '../../core/ui/select';
import type { TypeField } from './project-types';
import { fetchTypeFields } from './work-items-api';

const NONE = '__none__';

/** Which fields a form shows, pinned first then by position: on creation only the pinned and required ones. */
export function fieldsFor(fields: readonly TypeField[], form: 'create' | 'edit'): TypeField[] {
  return fields
    .filter((field) => form === 'edit' || field.is_pinned || field.is_required)
    .sort((a, b) => Number(b.is_pinned) - Number(a.is_pinned) || a.position - b.position);
}

/** The first required field left blank, or null. */
export function firstMissing(fields: readonly TypeField[], values: Readonly<Record<string, string>>): TypeField | null {
  return fields.find((field) => field.is_required && !(values[field.field_key] ?? '').trim()) ?? null;
}

export const requiredMessage = (field: TypeField) => `${field.display_name} is required`;

/** The fields of a team's work type, reloaded when either changes; none without both. */
export function useTypeFields(teamId: string | null, workTypeId: string | null): TypeField[] {
  const [fields, setFields] = useState<TypeField[]>([]);
  useEffect(() => {
    if (!teamId || !workTypeId) return setFields([]);
    let live = true;
    void fetchTypeFields(teamId, workTypeId).then((loaded) => live && setFields(loaded));
    return () => {
      live = false;
    };
  }, [teamId, workTypeId]);
  return fields;
}

/**
 * One field's control. `onChange` follows every keystroke; `onCommit` fires when a value is settled (a choice
 * made, a date picked, a text field left), which is when the task page saves.
 */
export function FieldControl({
  field, value, error, size = 'md', onChange, onCommit,
}: {
  field: TypeField;
  value: string;
  error?: string | null;
  size?: 'sm' | 'md';
  onChange(value: string): void;
  onCommit?(value: string): void;
}) {
  const settle = (next: string) => {
    onChange(next);
    onCommit?.(next);
  };
  const hint = field.is_required ? 'Required' : undefined;
  const commitOnBlur = { onBlur: () => onCommit?.(value) };
  const numeric = field.field_type === 'number' || field.field_type === 'currency';
  return (
    <Field label={field.display_name} hint={hint} error={error ?? undefined}>
      {field.field_type === 'select' ? (
        <Select
          size={size}
          value={value || (field.is_required ? undefined : NONE)}
          placeholder="Choose…"
          onValueChange={(next) => settle(next === NONE ? '' : next)}
          options={[...(field.is_required ? [] : [{ value: NONE, label: 'None' }]), ...field.options.map((option) => ({ value: option, label: option }))]}
        />
      ) : field.field_type === 'long_text' ? (
        <TextArea rows={3} value={value} onChange={(event) => onChange(event.target.value)} {...commitOnBlur} />
      ) : field.field_type === 'date' ? (
        <TextInput type="date" size={size} value={value} onChange={(event) => settle(event.target.value)} />
      ) : (
        <TextInput
          type={numeric ? 'number' : 'text'}
          step={numeric ? 'any' : undefined}
          size={size}
          value={value}
          onChange={(event) => onChange(event.target.value)}
          {...commitOnBlur}
        />
      )}
    </Field>
  );
}
