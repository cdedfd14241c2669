// The task's links to other tasks: blocks, depends on, related to, duplicates, cloned from.
import { useCallback, useEffect, useState } from 'react';
import { apiClient, ApiError } from '../../core/api/api-client';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button } from '../../core/ui/button';
import { Combobox } from '../../core/ui/combobox';
import { Field, TextInput } from '../../core/ui/field';
import { IconButton } from '../../core/ui/button';
import { Plus, X } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { RELATIONSHIP_KINDS, RELATIONSHIP_WORDS, type RelationshipKind } from '../work-items/project-types';
import type { Task, TaskStatus } from '../work-items/task-types';

interface Relationship {
  task_relationship_id: string;
  relationship_type: RelationshipKind;
  direction: 'outgoing' | 'incoming';
  note: string | null;
  peer: { task_id: string; human_id: string; title: string; status: TaskStatus };
}

const SWATCH: Record<RelationshipKind, string> = {
  blocks: '#C96E4B',
  depends_on: '#C9A34A',
  related_to: '#4A8BA8',
  duplicates: '#7B7B7B',
  clones: '#6C8664',
};

const PEER_DOT: Partial<Record<TaskStatus, string>> = { in_progress: '#C9A34A', done: '#6C8664', cancelled: '#7B7B7B' };

const ERRORS: Record<string, string> = {
  TASK_RELATIONSHIP_CYCLE: 'That dependency would create a cycle',
  TASK_RELATIONSHIP_SELF: 'Cannot link a task to itself',
};

/** Tasks the picker offers: all but this one and those already related to it by the chosen kind. */
export function relationshipCandidates(tasks: Task[], taskId: string, existing: Relationship[], kind: RelationshipKind): Task[] {
  const linked = new Set(existing.filter((relationship) => relationship.relationship_type === kind).map((relationship) => relationship.peer.task_id));
  return tasks.filter((task) => task.task_id !== taskId && !linked.has(task.task_id));
}

export function TaskRelationships({ task, tasks }: { task: Task; tasks: Task[] }) {
  const [relationships, setRelationships] = useState<Relationship[]>([]);
  const [adding, setAdding] = useState(false);
  const [kind, setKind] = useState<RelationshipKind>('related_to');
  const [search, setSearch] = useState('');
  const [picked, setPicked] = useState<string | null>(null);
  const [note, setNote] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const load = useCallback(async () => {
    try {
      setRelationships((await apiClient.get<{ data: Relationship[] }>(`/tasks/${encodeURIComponent(task.task_id)}/relationships`)).data);
    } catch {
      setRelationships([]);
    }
  }, [task.task_id]);
  useEffect(() => void load(), [load]);

  const candidates = relationshipCandidates(tasks, task.task_id, relationships, kind);
  const options = candidates
    .filter((candidate) => `${candidate.human_id} ${candidate.title}`.toLowerCase().includes(search.toLowerCase()))
    .slice(0, 50)
    .map((candidate) => ({ value: candidate.task_id, label: `${candidate.human_id} · ${candidate.title}` }));

  const add = async () => {
    if (!picked) return setError('Pick a task to link');
    setBusy(true);
    setError(null);
    try {
      await apiClient.post(`/tasks/${encodeURIComponent(task.task_id)}/relationships`, { target_task_id: picked, relationship_type: kind, note: note.trim() || null }, { silent: true });
      setKind('related_to');
      setPicked(null);
      setSearch('');
      setNote('');
      await load();
    } catch (failure) {
      setError(failure instanceof ApiError ? (ERRORS[failure.code] ?? failure.message) : 'Something went wrong');
    } finally {
      setBusy(false);
    }
  };

  const remove = async (id: string) => {
    try {
      await apiClient.delete(`/relationships/tasks/${encodeURIComponent(id)}`);
    } finally {
      await load();
    }
  };

  return (
    <section className="task-editor__section" aria-labelledby="task-links">
      <div className="task-editor__heading-row">
        <h3 id="task-links" className="task-editor__heading">
          Links <span className="task-editor__muted">{relationships.length}</span>
        </h3>
        {!adding && (
          <Button size="sm" tone="ghost" icon={Plus} onClick={() => setAdding(true)}>
            Add link
          </Button>
        )}
      </div>
      {relationships.length === 0 && !adding && (
        <p className="task-editor__muted-line">No links yet. Use Add link to mark this task as blocking, depending on, duplicating, or related to another task.</p>
      )}
      <ul className="task-editor__list">
        {relationships.map((relationship) => (
          <li key={relationship.task_relationship_id} className="task-link">
            <span className="task-link__kind" style={{ borderColor: SWATCH[relationship.relationship_type] }}>
              {RELATIONSHIP_WORDS[relationship.relationship_type][relationship.direction]}
            </span>
            <span className="task-link__dot" style={{ background: PEER_DOT[relationship.peer.status] ?? '#4A8BA8' }} aria-hidden="true" />
            <WorkspaceLink to={`/tasks/${relationship.peer.task_id}`}>
              {relationship.peer.human_id} · {relationship.peer.title}
            </WorkspaceLink>
            {relationship.note && <span className="task-editor__muted">{relationship.note}</span>}
            <IconButton size="sm" tone="ghost" icon={X} label={`Remove link to ${relationship.peer.human_id}`} onClick={() => void remove(relationship.task_relationship_id)} />
          </li>
        ))}
      </ul>
      {adding && (
        <div className="task-link-form">
          <Field label="Type">
            <Select
              value={kind}
              onValueChange={(value) => setKind(value as RelationshipKind)}
              options={RELATIONSHIP_KINDS.map((value) => ({ value, label: RELATIONSHIP_WORDS[value].outgoing }))}
            />
          </Field>
          <Combobox
            label="Task"
            placeholder={picked ? options.find((option) => option.value === picked)?.label ?? 'Search and select a task...' : 'Search and select a task...'}
            inputValue={search}
            onInputChange={setSearch}
            options={options}
            onPick={(option) => {
              setPicked(option.value);
              setSearch(option.label);
            }}
          />
          <Field label="Note">
            <TextInput value={note} maxLength={1000} placeholder="Why is this linked? (optional, encrypted at rest)" onChange={(event) => setNote(event.target.value)} />
          </Field>
          {error && (
            <p className="task-editor__error" role="alert">
              {error}
            </p>
          )}
          <div className="task-link-form__actions">
            <Button size="sm" tone="ghost" onClick={() => setAdding(false)}>
              Cancel
            </Button>
            <Button size="sm" tone="primary" loading={busy} onClick={() => void add()}>
              Add link
            </Button>
          </div>
        </div>
      )}
    </section>
  );
}
