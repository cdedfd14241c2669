import { useState } from 'react';
import { Field, TextInput } from '../../core/ui/field';
import { formatUsd, parseBudget } from './agent-rules';

/**
 * A monthly budget that turns into a small field when clicked: Enter saves (empty clears), leaving the field
 * cancels. Read-only for those who may not set budgets.
 */
export function BudgetEditor({ budget, label, canEdit, onSave }: { budget: number | null; label: string; canEdit: boolean; onSave: (value: number | null) => Promise<void> }) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState('');
  const [error, setError] = useState<string | null>(null);
  const shown = budget === null ? '—' : formatUsd(budget);
  if (!canEdit) return <span>{shown}</span>;
  if (!editing) {
    return (
      <button
        type="button"
        className="agents-budget"
        title="Set monthly budget"
        aria-label={`${label}: ${shown}. Set monthly budget`}
        onClick={() => {
          setText(budget === null ? '' : String(budget));
          setError(null);
          setEditing(true);
        }}
      >
        {shown}
      </button>
    );
  }
  const submit = async () => {
    const parsed = parseBudget(text);
    if ('error' in parsed) {
      setError(parsed.error);
      return;
    }
    try {
      await onSave(parsed.value);
      setEditing(false);
    } catch {
      // The API client showed the failure; the field stays open.
    }
  };
  return (
    <form
      className="agents-budget-form"
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <Field label={label} hideLabel error={error}>
        <TextInput
          autoFocus
          size="sm"
          inputMode="decimal"
          placeholder="none"
          value={text}
          onChange={(event) => setText(event.target.value)}
          onBlur={() => setEditing(false)}
          onKeyDown={(event) => event.key === 'Escape' && setEditing(false)}
        />
      </Field>
    </form>
  );
}
