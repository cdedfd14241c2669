import { useCallback, useEffect, useState, type FormEvent } from 'react';
import { toast } from 'sonner';
import { apiClient, ApiError } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { SettingsPage } from '../../core/settings/settings-page';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { ConfirmDialog } from '../../core/ui/confirm-dialog';
import { Dialog } from '../../core/ui/dialog';
import { EmptyState } from '../../core/ui/empty-state';
import { Field, TextInput } from '../../core/ui/field';
import { Archive, GitMerge, Pencil, Plus, RotateCcw, Sparkles } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { Switch } from '../../core/ui/switch';
import { groupedByCategory, mergeTargets, usageLine, type CatalogueSkill, type DuplicatePair } from './skill-catalogue';
import './skills.css';

type Load = { status: 'loading' } | { status: 'failed' } | { status: 'ready'; skills: CatalogueSkill[]; duplicates: DuplicatePair[] };

const failureText = (error: unknown, fallback: string) => (error instanceof ApiError && error.message ? error.message : fallback);

function AddSkillForm({ onAdded }: { onAdded: () => void }) {
  const [name, setName] = useState('');
  const [category, setCategory] = useState('');
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!name.trim()) return;
    setBusy(true);
    setProblem(null);
    try {
      await apiClient.post('/skills', { name: name.trim(), category: category.trim() || null }, { silent: true });
      setName('');
      onAdded();
    } catch (error) {
      setProblem(failureText(error, 'Could not add the skill'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <form className="skills-page__add" onSubmit={(event) => void submit(event)}>
      <Field label="Skill name" error={problem}>
        <TextInput maxLength={80} placeholder="e.g. Terraform" value={name} onChange={(event) => setName(event.target.value)} />
      </Field>
      <Field label="Category (optional)">
        <TextInput maxLength={60} placeholder="e.g. Tools" value={category} onChange={(event) => setCategory(event.target.value)} />
      </Field>
      <Button type="submit" icon={Plus} loading={busy} disabled={!name.trim()}>
        Add skill
      </Button>
    </form>
  );
}

function EditSkillDialog({ skill, onClose, onSaved }: { skill: CatalogueSkill; onClose: () => void; onSaved: () => void }) {
  const [name, setName] = useState(skill.name);
  const [category, setCategory] = useState(skill.category ?? '');
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const save = async () => {
    setBusy(true);
    setProblem(null);
    try {
      await apiClient.patch(`/skills/${skill.skill_id}`, { name: name.trim(), category: category.trim() || null }, { silent: true });
      onSaved();
      onClose();
    } catch (error) {
      setProblem(failureText(error, 'Could not save the skill'));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title={`Edit “${skill.name}”`}
      size="sm"
      footer={
        <>
          <Button tone="ghost" onClick={onClose}>
            Cancel
          </Button>
          <Button tone="primary" loading={busy} disabled={!name.trim()} onClick={() => void save()}>
            Save
          </Button>
        </>
      }
    >
      <div className="settings-page__stack">
        <Field label="Name" error={problem}>
          <TextInput maxLength={80} value={name} onChange={(event) => setName(event.target.value)} />
        </Field>
        <Field label="Category">
          <TextInput maxLength={60} placeholder="Uncategorised" value={category} onChange={(event) => setCategory(event.target.value)} />
        </Field>
      </div>
    </Dialog>
  );
}

/** Merges one skill into another; a failure (shown by the API client) rejects, so the dialog stays open. */
async function merge(from: { skill_id: string; name: string }, into: { skill_id: string; name: string }, onDone: () => void) {
  await apiClient.post(`/skills/${from.skill_id}/merge`, { into_skill_id: into.skill_id });
  toast.success(`Merged “${from.name}” into “${into.name}”`);
  onDone();
}

function MergeDialog({ skill, skills, onClose, onMerged }: { skill: CatalogueSkill; skills: CatalogueSkill[]; onClose: () => void; onMerged: () => void }) {
  const targets = mergeTargets(skills, skill.skill_id);
  const [target, setTarget] = useState(targets[0]?.value ?? '');
  const into = skills.find((each) => each.skill_id === target);
  return (
    <ConfirmDialog
      open
      onOpenChange={(open) => !open && onClose()}
      title={`Merge “${skill.name}” into another skill`}
      description="Everyone who lists it, and every task or project that needs it, moves to the skill you choose. This cannot be undone."
      confirmLabel="Merge"
      onConfirm={() => (into ? merge(skill, into, onMerged) : Promise.reject(new Error('no target')))}
    >
      {targets.length === 0 ? (
        <p className="settings-page__note">There is no other skill to merge into yet.</p>
      ) : (
        <Field label="Merge into">
          <Select value={target} onValueChange={setTarget} options={targets} />
        </Field>
      )}
    </ConfirmDialog>
  );
}

function Duplicates({ pairs, onMerged }: { pairs: DuplicatePair[]; onMerged: () => void }) {
  const [pending, setPending] = useState<{ from: DuplicatePair['skills'][number]; into: DuplicatePair['skills'][number] } | null>(null);
  return (
    <Card as="section" title="Possible duplicates" labelledBy="skill-duplicates-title">
      {pairs.length === 0 ? (
        <p className="settings-page__note">No names look alike.</p>
      ) : (
        <ul className="skills-page__list">
          {pairs.map(({ skills: [first, second], reason }) => (
            <li key={`${first.skill_id}-${second.skill_id}`} className="skills-page__row">
              <span>
                <strong>{first.name}</strong> and <strong>{second.name}</strong>{' '}
                <span className="settings-page__muted">{reason === 'same_letters' ? '· same letters' : '· one letter apart'}</span>
              </span>
              <span className="skills-page__actions">
                <Button size="sm" icon={GitMerge} onClick={() => setPending({ from: first, into: second })}>
                  Keep “{second.name}”
                </Button>
                <Button size="sm" icon={GitMerge} onClick={() => setPending({ from: second, into: first })}>
                  Keep “{first.name}”
                </Button>
              </span>
            </li>
          ))}
        </ul>
      )}
      {pending && (
        <ConfirmDialog
          open
          onOpenChange={(open) => !open && setPending(null)}
          title={`Merge “${pending.from.name}” into “${pending.into.name}”?`}
          description={`Everyone who lists “${pending.from.name}”, and every task or project that needs it, moves to “${pending.into.name}”. This cannot be undone.`}
          confirmLabel="Merge"
          onConfirm={() => merge(pending.from, pending.into, onMerged)}
        />
      )}
    </Card>
  );
}

function SkillRow({ skill, manages, onEdit, onMerge, onChanged }: { skill: CatalogueSkill; manages: boolean; onEdit: () => void; onMerge: () => void; onChanged: () => void }) {
  const [busy, setBusy] = useState(false);
  const toggleArchived = async () => {
    setBusy(true);
    try {
      await apiClient.patch(`/skills/${skill.skill_id}`, { archived: !skill.archived });
      onChanged();
    } catch {
      // The API client has shown the reason.
    } finally {
      setBusy(false);
    }
  };
  return (
    <li className="skills-page__row">
      <span className="skills-page__name">
        <strong>{skill.name}</strong> {skill.archived && <Badge>Archived</Badge>}
        <span className="settings-page__muted">{usageLine(skill)}</span>
      </span>
      {manages && (
        <span className="skills-page__actions">
          <Button size="sm" tone="ghost" icon={Pencil} aria-label={`Edit ${skill.name}`} onClick={onEdit}>
            Edit
          </Button>
          {!skill.archived && (
            <Button size="sm" tone="ghost" icon={GitMerge} aria-label={`Merge ${skill.name}`} onClick={onMerge}>
              Merge
            </Button>
          )}
          <Button
            size="sm"
            tone="ghost"
            icon={skill.archived ? RotateCcw : Archive}
            loading={busy}
            aria-label={`${skill.archived ? 'Restore' : 'Archive'} ${skill.name}`}
            onClick={() => void toggleArchived()}
          >
            {skill.archived ? 'Restore' : 'Archive'}
          </Button>
        </span>
      )}
    </li>
  );
}

/** The workspace's skill vocabulary: categories, renaming, archiving and restoring, merging, and likely duplicates. */
export function SkillsSettingsPage() {
  const { user } = useAuth();
  const manages = user?.role === 'owner' || user?.role === 'admin';
  const [load, setLoad] = useState<Load>({ status: 'loading' });
  const [showArchived, setShowArchived] = useState(false);
  const [editing, setEditing] = useState<CatalogueSkill | null>(null);
  const [merging, setMerging] = useState<CatalogueSkill | null>(null);

  const reload = useCallback(async () => {
    try {
      const [skills, duplicates] = await Promise.all([
        apiClient.get<{ data: CatalogueSkill[] }>('/skills?include_archived=true'),
        manages ? apiClient.get<{ data: DuplicatePair[] }>('/skills/merge-candidates') : Promise.resolve({ data: [] }),
      ]);
      setLoad({ status: 'ready', skills: skills.data, duplicates: duplicates.data });
    } catch {
      setLoad({ status: 'failed' });
    }
  }, [manages]);
  useEffect(() => void reload(), [reload]);

  const groups = load.status === 'ready' ? groupedByCategory(load.skills, showArchived) : [];

  return (
    <SettingsPage title="Skills" subtitle="The skills vocabulary people and work draw on: categories, names, and what to fold together.">
      {!manages && <p className="settings-page__note">Only workspace owners and admins can change the vocabulary.</p>}
      {load.status === 'loading' ? (
        <LoadingRegion label="Loading skills">
          <Skeleton lines={6} />
        </LoadingRegion>
      ) : load.status === 'failed' ? (
        <p className="settings-page__failed" role="alert">Could not load skills.</p>
      ) : (
        <>
          {manages && (
            <Card as="section" title="Add a skill" labelledBy="skill-add-title">
              <AddSkillForm onAdded={() => void reload()} />
            </Card>
          )}
          {manages && <Duplicates pairs={load.duplicates} onMerged={() => void reload()} />}
          <Card as="section" title="Vocabulary" labelledBy="skill-vocabulary-title" actions={<Switch label="Show archived" checked={showArchived} onCheckedChange={setShowArchived} />}>
            {groups.length === 0 ? (
              <EmptyState icon={Sparkles} title="No skills yet" level={3}>
                Skills appear here as people add them to their profiles and tasks list what they need{manages ? ', or add one above' : ''}.
              </EmptyState>
            ) : (
              <div className="settings-page__stack">
                {groups.map(([category, skills]) => (
                  <section key={category} aria-label={category}>
                    <h3 className="skills-page__category">{category}</h3>
                    <ul className="skills-page__list">
                      {skills.map((skill) => (
                        <SkillRow key={skill.skill_id} skill={skill} manages={manages} onEdit={() => setEditing(skill)} onMerge={() => setMerging(skill)} onChanged={() => void reload()} />
                      ))}
                    </ul>
                  </section>
                ))}
              </div>
            )}
          </Card>
          {editing && <EditSkillDialog skill={editing} onClose={() => setEditing(null)} onSaved={() => void reload()} />}
          {merging && <MergeDialog skill={merging} skills={load.skills} onClose={() => setMerging(null)} onMerged={() => void reload()} />}
        </>
      )}
    </SettingsPage>
  );
}
