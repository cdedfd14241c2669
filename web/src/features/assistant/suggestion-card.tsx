import { useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import type { AskMessage, SuggestionOutput, SuggestionState } from './ask-types';

const KIND_LABELS: Record<string, string> = {
  create_task: 'Create task',
  update_task: 'Update task',
  update_goal: 'Update goal',
  update_project: 'Update project',
  update_session: 'Update session',
};
const UPDATE_KINDS = new Set(['update_task', 'update_goal', 'update_project', 'update_session']);

/** "create_task" → "Create task" for kinds without a label of their own. */
export const suggestionLabel = (kind: string) => KIND_LABELS[kind] ?? kind.replace(/_/g, ' ').replace(/^./, (first) => first.toUpperCase());

const shown = (value: string | null | undefined) => (value === null || value === undefined || value === '' ? '(empty)' : value);

/** A change the assistant proposes: Apply carries it out on the server, Dismiss discards it. */
export function SuggestionCard({ message, onSettled }: { message: AskMessage; onSettled: (state: SuggestionState) => void }) {
  const output = (message.output ?? {}) as SuggestionOutput;
  const label = suggestionLabel(output.kind ?? '');
  const [pending, setPending] = useState<'apply' | 'dismiss' | null>(null);
  const state = message.suggestion_state ?? 'pending';

  const settle = async (verb: 'apply' | 'dismiss') => {
    setPending(verb);
    try {
      await apiClient.post(`/ask/suggestions/${encodeURIComponent(message.message_id)}/${verb}`, {});
      onSettled(verb === 'apply' ? 'applied' : 'dismissed');
      if (verb === 'apply') toast.success(`${label} applied`);
    } catch {
      // The API client showed the error; the card stays as it was.
    } finally {
      setPending(null);
    }
  };

  const changes = UPDATE_KINDS.has(output.kind) ? (output.payload?.changes ?? []) : [];
  return (
    <Card>
      <div className="ask-suggestion">
        <div className="ask-suggestion__head">Suggestion · {label}</div>
        <p>{output.summary}</p>
        {changes.length > 0 && (
          <table className="ask-suggestion__changes">
            <tbody>
              {changes.map((change) => (
                <tr key={change.field}>
                  <th scope="row">{change.label}</th>
                  <td>{shown(change.before)}</td>
                  <td aria-hidden="true">→</td>
                  <td>{shown(change.after)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
        {state === 'pending' ? (
          <div className="ask-suggestion__actions">
            <Button size="sm" tone="ghost" loading={pending === 'dismiss'} disabled={pending !== null} onClick={() => void settle('dismiss')}>
              Dismiss
            </Button>
            <Button size="sm" tone="primary" loading={pending === 'apply'} disabled={pending !== null} onClick={() => void settle('apply')}>
              Apply
            </Button>
          </div>
        ) : (
          <Badge tone={state === 'applied' ? 'success' : 'neutral'}>{state === 'applied' ? 'Applied' : 'Dismissed'}</Badge>
        )}
      </div>
    </Card>
  );
}
