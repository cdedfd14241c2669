import { type KeyboardEvent, useCallback, useEffect, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { ApiError, errorMessage } from '../../core/api/api-error';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button } from '../../core/ui/button';
import { Combobox } from '../../core/ui/combobox';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextArea } from '../../core/ui/field';
import { ChevronDown, ChevronRight } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import {
  addFailure, directionLabel, type EntityLink, type LinkableKind, type LinkTarget, offeredTargets, peerHref, RELATIONSHIPS, type RelationshipType,
  statusDot, targetLabel,
} from './links';
import './entity-blocks.css';

const NOTE_MAX = 1000;

/** The five target lists, loaded at once; each failure gives an empty list. */
async function loadTargets(): Promise<LinkTarget[]> {
  const read = <T,>(path: string, map: (row: T) => LinkTarget | null) =>
    apiClient.get<{ data: T[] }>(path, { silent: true }).then((reply) => reply.data.map(map).filter((target): target is LinkTarget => target !== null), () => []);
  const lists = await Promise.all([
    read<{ task_id: string; title: string; human_id?: string | null }>('/tasks?limit=500', (task) => ({ entity_type: 'task', entity_id: task.task_id, label: task.title, human_id: task.human_id })),
    read<{ session_id: string; intent_text: string }>('/sessions?limit=200', (session) => ({ entity_type: 'session', entity_id: session.session_id, label: session.intent_text || 'Untitled session' })),
    read<{ document_id: string; title: string }>('/documents', (doc) => ({ entity_type: 'document', entity_id: doc.document_id, label: doc.title || 'Untitled' })),
    read<{ goal_id: string; title: string }>('/goals', (goal) => ({ entity_type: 'goal', entity_id: goal.goal_id, label: goal.title })),
    read<{ project_id: string; name: string; archived?: boolean }>('/projects', (project) => (project.archived ? null : { entity_type: 'project', entity_id: project.project_id, label: project.name })),
  ]);
  return lists.flat();
}

function LinkRow({ link, onChanged, onRemove }: { link: EntityLink; onChanged: (link: EntityLink) => void; onRemove: () => void }) {
  const [editing, setEditing] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const swatch = RELATIONSHIPS[link.relationship_type]?.swatch;

  const save = async () => {
    if (editing === null) return;
    setSaving(true);
    try {
      const reply = await apiClient.patch<{ data: EntityLink }>(`/links/${encodeURIComponent(link.link_id)}`, { note: editing.trim() || null }, { silent: true });
      onChanged({ ...link, note: reply.data?.note ?? (editing.trim() || null) });
      setEditing(null);
      toast.success('Note saved');
    } catch (error) {
      toast.error(errorMessage(error, 'Failed to save note'));
    } finally {
      setSaving(false);
    }
  };

  const keys = (event: KeyboardEvent) => {
    if (event.key === 'Enter' && (event.metaKey || event.ctrlKey)) {
      event.preventDefault();
      void save();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      setEditing(null);
    }
  };

  return (
    <li className="link-row">
      <div className="link-row__line">
        <span className="link-row__type" style={{ borderColor: swatch }}>
          {directionLabel(link)}
        </span>
        <span className="link-row__kind">{link.peer.entity_type}</span>
        <span className="link-row__dot" style={{ background: statusDot(link.peer.status) }} aria-hidden="true" />
        <WorkspaceLink to={peerHref(link.peer.entity_type, link.peer.entity_id)} className="link-row__peer">
          {link.peer.human_id ? `${link.peer.human_id} ` : ''}
          {link.peer.label}
        </WorkspaceLink>
        <Button size="sm" tone="ghost" onClick={() => setEditing(link.note ?? '')}>
          {link.note ? 'Edit note' : 'Note'}
        </Button>
        <Button size="sm" tone="ghost" onClick={onRemove}>
          Remove link
        </Button>
      </div>
      {editing !== null ? (
        <div className="link-row__edit">
          <Field label="Note" hideLabel>
            <TextArea value={editing} maxLength={NOTE_MAX} placeholder="Annotate this link (encrypted at rest)…" autoFocus onChange={(event) => setEditing(event.target.value)} onKeyDown={keys} />
          </Field>
          <Button size="sm" tone="ghost" onClick={() => setEditing(null)}>
            Cancel
          </Button>
          <Button size="sm" tone="primary" loading={saving} onClick={() => void save()}>
            Save note
          </Button>
        </div>
      ) : (
        link.note && <p className="link-row__note">“{link.note}”</p>
      )}
    </li>
  );
}

/** "Cross-entity links": outgoing and incoming links of one entity, with add, note and remove. */
export function LinksBlock({ entityType, entityId }: { entityType: LinkableKind; entityId: string }) {
  const [links, setLinks] = useState<EntityLink[] | null>(null);
  const [adding, setAdding] = useState(false);
  const [type, setType] = useState<RelationshipType>('references');
  const [targets, setTargets] = useState<LinkTarget[] | null>(null);
  const [query, setQuery] = useState('');
  const [target, setTarget] = useState<LinkTarget | null>(null);
  const [note, setNote] = useState('');
  const [busy, setBusy] = useState(false);
  const [removing, setRemoving] = useState<EntityLink | null>(null);
  const [open, setOpen] = useState({ outgoing: true, incoming: true });

  const load = useCallback(async () => {
    try {
      setLinks((await apiClient.get<{ data: EntityLink[] }>(`/entities/${entityType}/${encodeURIComponent(entityId)}/links`, { silent: true })).data);
    } catch {
      setLinks([]);
    }
  }, [entityType, entityId]);

  useEffect(() => {
    void load();
  }, [load]);

  const openForm = () => {
    setAdding(true);
    if (targets === null) void loadTargets().then(setTargets);
  };
  const closeForm = () => {
    setAdding(false);
    setTarget(null);
    setQuery('');
    setNote('');
  };

  const add = async () => {
    if (!target) {
      toast.error('Pick an entity to link');
      return;
    }
    setBusy(true);
    try {
      const reply = await apiClient.post<{ data: EntityLink }>(
        `/entities/${entityType}/${encodeURIComponent(entityId)}/links`,
        { target_type: target.entity_type, target_id: target.entity_id, relationship_type: type, note: note.trim() || null },
        { silent: true },
      );
      setLinks((current) => [...(current ?? []), reply.data]);
      closeForm();
      toast.success('Link added');
    } catch (error) {
      toast.error(error instanceof ApiError ? addFailure(error.code, error.message) : 'Failed to add link');
    } finally {
      setBusy(false);
    }
  };

  const remove = async () => {
    if (!removing) return;
    setBusy(true);
    try {
      await apiClient.delete(`/links/${encodeURIComponent(removing.link_id)}`, { silent: true });
      setLinks((current) => (current ?? []).filter((link) => link.link_id !== removing.link_id));
      setRemoving(null);
      toast.success('Link removed');
    } catch (error) {
      toast.error(errorMessage(error, 'Failed to remove link'));
    } finally {
      setBusy(false);
    }
  };

  const offered = targets ? offeredTargets(targets, { type: entityType, id: entityId }, links ?? [], type) : [];
  const needle = query.trim().toLowerCase();
  const options = offered
    .filter((candidate) => !needle || targetLabel(candidate).toLowerCase().includes(needle))
    .slice(0, 50)
    .map((candidate) => ({ value: `${candidate.entity_type}:${candidate.entity_id}`, label: targetLabel(candidate) }));
  const replace = (link: EntityLink) => setLinks((current) => (current ?? []).map((row) => (row.link_id === link.link_id ? link : row)));

  const group = (direction: 'outgoing' | 'incoming', title: string) => {
    const rows = (links ?? []).filter((link) => link.direction === direction);
    if (rows.length === 0) return null;
    return (
      <div className="links-block__group">
        <button type="button" className="links-block__toggle" aria-expanded={open[direction]} onClick={() => setOpen((state) => ({ ...state, [direction]: !state[direction] }))}>
          {open[direction] ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />} {title} ({rows.length})
        </button>
        {open[direction] && (
          <ul className="links-block__rows">
            {rows.map((link) => (
              <LinkRow key={link.link_id} link={link} onChanged={replace} onRemove={() => setRemoving(link)} />
            ))}
          </ul>
        )}
      </div>
    );
  };

  return (
    <section className="links-block" aria-label="Cross-entity links">
      <header className="links-block__head">
        <h3>
          Cross-entity links{links && links.length > 0 ? ` (${links.length})` : ''}
        </h3>
        <Button size="sm" tone="ghost" onClick={adding ? closeForm : openForm}>
          {adding ? 'Cancel' : 'Add link'}
        </Button>
      </header>
      {adding && (
        <div className="links-block__form">
          <Field label="Type">
            <Select value={type} onValueChange={(value) => setType(value as RelationshipType)} options={Object.entries(RELATIONSHIPS).map(([value, entry]) => ({ value, label: entry.picker }))} />
          </Field>
          <Combobox
            label="To"
            placeholder={targets === null ? 'Loading entities…' : target ? targetLabel(target) : 'Search and select an entity…'}
            loading={targets === null}
            options={options}
            inputValue={query}
            onInputChange={setQuery}
            onPick={(option) => {
              setTarget(offered.find((candidate) => `${candidate.entity_type}:${candidate.entity_id}` === option.value) ?? null);
              setQuery(option.label);
            }}
            emptyText="No matching entities"
          />
          <Field label="Note">
            <TextArea value={note} maxLength={NOTE_MAX} placeholder="Why is this linked? (optional, encrypted at rest)" onChange={(event) => setNote(event.target.value)} />
          </Field>
          <div className="links-block__actions">
            <Button size="sm" tone="ghost" onClick={closeForm}>
              Cancel
            </Button>
            <Button size="sm" tone="primary" loading={busy} disabled={!target} onClick={() => void add()}>
              {busy ? 'Adding…' : 'Add link'}
            </Button>
          </div>
        </div>
      )}
      {links !== null && links.length === 0 && !adding && (
        <p className="links-block__empty">
          No links yet. Use <strong>Add link</strong> to point this {entityType} at any other task, session, document, goal, or project.
        </p>
      )}
      {group('outgoing', 'Outgoing')}
      {group('incoming', 'Incoming')}
      <Dialog
        open={removing !== null}
        onOpenChange={(value) => !value && setRemoving(null)}
        size="sm"
        title="Remove link?"
        description={removing ? `Remove the ${directionLabel(removing).toLowerCase()} link to ${removing.peer.label}?` : undefined}
        footer={
          <>
            <Button tone="ghost" onClick={() => setRemoving(null)}>
              Cancel
            </Button>
            <Button tone="danger" loading={busy} onClick={() => void remove()}>
              Remove
            </Button>
          </>
        }
      />
    </section>
  );
}
