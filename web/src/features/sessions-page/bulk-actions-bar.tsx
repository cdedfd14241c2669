import { useState } from 'react';
import { toast } from 'sonner';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Select } from '../../core/ui/select';
import { deleteSession, patchSessionField, type NamedChoice } from './sessions-page-api';

const NONE = '__none';
const plural = (n: number) => `${n} session${n === 1 ? '' : 's'}`;

/** Sends one request per session at once and counts the failures. */
async function eachSession(ids: readonly string[], call: (id: string) => Promise<unknown>): Promise<number> {
  const results = await Promise.allSettled(ids.map(call));
  return results.filter((result) => result.status === 'rejected').length;
}

export interface BulkActionsBarProps {
  selected: readonly string[];
  goals: NamedChoice[];
  projects: NamedChoice[];
  onClear(): void;
  onDone(): void;
}

/** "Bulk session actions": goal, project and delete for the selected sessions. */
export function BulkActionsBar({ selected, goals, projects, onClear, onDone }: BulkActionsBarProps) {
  const [confirming, setConfirming] = useState(false);
  const n = selected.length;

  const change = async (field: 'Goal' | 'Project', value: string) => {
    const id = value === NONE ? null : value;
    const failed = await eachSession(selected, (sessionId) => patchSessionField(sessionId, field === 'Goal' ? { goal_id: id } : { project_id: id }));
    if (failed === 0) toast.success(`${field} updated for ${plural(n)}`);
    else toast.error(`${field} failed for ${failed} of ${plural(n)}`);
    onDone();
  };
  const remove = async () => {
    setConfirming(false);
    const failed = await eachSession(selected, deleteSession);
    if (failed === 0) toast.success(`Deleted ${plural(n)}`);
    else toast.error(`Delete failed for ${failed} of ${plural(n)}`);
    onDone();
  };

  return (
    <div className="sessions-bulk" role="toolbar" aria-label="Bulk session actions">
      <span>{n} selected</span>
      <Select label="Goal" size="sm" value={undefined} placeholder="Goal" onValueChange={(v) => void change('Goal', v)} options={[{ value: NONE, label: 'No goal' }, ...goals.map((g) => ({ value: g.id, label: g.label }))]} />
      <Select label="Project" size="sm" value={undefined} placeholder="Project" onValueChange={(v) => void change('Project', v)} options={[{ value: NONE, label: 'No project' }, ...projects.map((p) => ({ value: p.id, label: p.label }))]} />
      <Button size="sm" tone="danger" onClick={() => setConfirming(true)}>Delete</Button>
      <Button size="sm" tone="ghost" onClick={onClear}>Clear selection</Button>
      <Dialog
        open={confirming}
        onOpenChange={setConfirming}
        title={`Delete ${plural(n)}?`}
        description="This cannot be undone."
        size="sm"
        footer={
          <>
            <Button tone="secondary" onClick={() => setConfirming(false)}>Cancel</Button>
            <Button tone="danger" onClick={() => void remove()}>Delete</Button>
          </>
        }
      />
    </div>
  );
}
