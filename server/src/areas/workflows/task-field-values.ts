import { badRequest } from '../../infra/errors.js';
import { FIELD_LIBRARY, type LibraryField } from './workflow-templates.js';

/** A work type's field as a task form uses it. */
export interface TypeField {
  field_key: string;
  is_required: boolean;
}

export type FieldValues = Record<string, string>;

const DATE = /^\d{4}-\d{2}-\d{2}$/;
const libraryField = (key: string) => FIELD_LIBRARY.find((field) => field.key === key);

function checkValue(field: LibraryField, value: string): void {
  switch (field.field_type) {
    case 'number':
    case 'currency':
      if (!Number.isFinite(Number(value))) throw badRequest(`${field.display_name} must be a number`);
      return;
    case 'date':
      if (!DATE.test(value) || Number.isNaN(Date.parse(`${value}T00:00:00Z`))) throw badRequest(`${field.display_name} must be a date (YYYY-MM-DD)`);
      return;
    case 'select':
      if (!field.options?.includes(value)) throw badRequest(`${field.display_name} must be one of ${field.options?.join(', ')}`);
      return;
    default:
  }
}

/**
 * The field values a task keeps after a change: only fields its work type enables, each of its library type, blank
 * values dropped. A new task (no earlier values) must fill every required field; a change may not blank one.
 */
export function nextFieldValues(
  workType: { name: string; fields: TypeField[] } | null,
  given: FieldValues,
  earlier: FieldValues | null,
): FieldValues {
  const keys = Object.keys(given);
  if (!workType && keys.length > 0) throw badRequest('Choose a work type before filling in its fields');
  const fields = new Map((workType?.fields ?? []).map((field) => [field.field_key, field]));
  const next: FieldValues = { ...(earlier ?? {}) };
  for (const key of keys) {
    const library = libraryField(key);
    if (!fields.has(key) || !library) throw badRequest(`"${key}" is not a field of the ${workType!.name} work type`);
    const value = given[key]!.trim();
    if (value === '') delete next[key];
    else {
      checkValue(library, value);
      next[key] = value;
    }
  }
  const mustHave = earlier === null ? [...fields.values()] : keys.map((key) => fields.get(key)!);
  const missing = mustHave.find((field) => field.is_required && !next[field.field_key]);
  if (missing) throw badRequest(`${libraryField(missing.field_key)?.display_name ?? missing.field_key} is required for a ${workType!.name}`);
  return next;
}
