import { useEffect, useState } from 'react';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { Select } from '../../core/ui/select';
import { fetchActiveGoals, fetchOpenProjects, saveSession, type Choice } from './session-page-api';
import { editRequest, formFrom, NOT_DECIDED, type EditForm, type SessionDetail } from './session-page-rules';

const NONE = '__none';
const toSelect = (value: string) => (value === '' ? NONE : value);
const fromSelect = (value: string) => (value === NONE ? '' : value);

/** "Edit session": goal, project, tags, estimate, dates and closing note. */
export function SessionEditDialog({ session, open, onOpenChange, onSaved }: { session: SessionDetail; open: boolean; onOpenChange(open: boolean): void; onSaved(): void }) {
  const [form, setForm] = useState<EditForm>(() => formFrom(session));
  const [goals, setGoals] = useState<Choice[]>([]);
  const [projects, setProjects] = useState<Choice[]>([]);
  const [saving, setSaving] = useState(false);

  useEffect(() => {
    if (!open) return;
    setForm(formFrom(session));
    fetchActiveGoals().then(setGoals, () => undefined);
    fetchOpenProjects().then(setProjects, () => undefined);
  }, [open, session]);

  const set = (key: keyof EditForm) => (value: string) => setForm((f) => ({ ...f, [key]: value }));
  const save = async () => {
    setSaving(true);
    try {
      await saveSession(session.session_id, editRequest(form));
      onOpenChange(false);
      onSaved();
    } catch {
      // the API client's toast says why; the dialog keeps the edits
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Edit session"
      size="md"
      footer={
        <>
          <Button tone="secondary" onClick={() => onOpenChange(false)}>Cancel</Button>
          <Button onClick={() => void save()} loading={saving}>{saving ? 'Saving...' : 'Save changes'}</Button>
        </>
      }
    >
      <div className="session-edit">
        <Field label="Goal">
          <Select
            value={toSelect(form.goal)}
            onValueChange={(v) => set('goal')(fromSelect(v))}
            options={[{ value: NOT_DECIDED, label: 'Not decided yet' }, { value: NONE, label: 'None (reactive)' }, ...goals.map((g) => ({ value: g.id, label: g.label }))]}
            placeholder="No goal"
          />
        </Field>
        <Field label="Project">
          <Select
            value={toSelect(form.project)}
            onValueChange={(v) => set('project')(fromSelect(v))}
            options={[{ value: NOT_DECIDED, label: 'Not decided yet' }, { value: NONE, label: 'None' }, ...projects.map((p) => ({ value: p.id, label: p.label }))]}
            placeholder="No project"
          />
        </Field>
        <Field label="Tags (comma-separated)">
          <TextInput value={form.tags} placeholder="e.g. auth, backend" onChange={(e) => set('tags')(e.target.value)} />
        </Field>
        <Field label="Estimated time (min)">
          <TextInput type="number" min={1} value={form.estimate} onChange={(e) => set('estimate')(e.target.value)} />
        </Field>
        <Field label="Target completion">
          <TextInput type="date" value={form.targetCompletion} onChange={(e) => set('targetCompletion')(e.target.value)} />
        </Field>
        <Field label="Hard deadline (optional)">
          <TextInput type="date" value={form.hardDeadline} onChange={(e) => set('hardDeadline')(e.target.value)} />
        </Field>
        <Field label="Closing note">
          <TextArea value={form.closingNote} placeholder="Closing note (optional)" onChange={(e) => set('closingNote')(e.target.value)} />
        </Field>
      </div>
    </Dialog>
  );
}
