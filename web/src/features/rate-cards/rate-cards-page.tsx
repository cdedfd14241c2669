import { useCallback, useEffect, useMemo, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { errorMessage } from '../../core/api/api-error';
import { useAuth } from '../../core/auth/auth-provider';
import { dateInZone, deviceZone } from '../../core/dates/local-dates';
import { Button, IconButton } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Combobox } from '../../core/ui/combobox';
import { ConfirmDialog } from '../../core/ui/confirm-dialog';
import { Dialog } from '../../core/ui/dialog';
import { EmptyState } from '../../core/ui/empty-state';
import { Field, TextInput } from '../../core/ui/field';
import { Lock, Pencil, Plus, Trash2 } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import '../../core/layout/settings/settings-page.css';
import {
  cardState, checkedTerms, formatRate, formFor, type Names, type RateCard, type RateForm, type RateScope, SCOPES, scopeInfo, scopeOf, targetIds, targetLabel, targetsPicked,
} from './rate-card-rules';

const today = () => dateInZone(Date.now(), deviceZone());
type Named = { value: string; label: string }[];

interface Targets {
  members: Named;
  projects: Named;
  clients: Named;
  teams: Named;
}

async function listOf<T>(path: string, pick: (row: T) => { value: string; label: string }): Promise<Named> {
  try {
    return (await apiClient.get<{ data: T[] }>(path)).data.map(pick);
  } catch {
    return [];
  }
}

function useTargets(): Targets {
  const [targets, setTargets] = useState<Targets>({ members: [], projects: [], clients: [], teams: [] });
  useEffect(() => {
    void Promise.all([
      listOf<{ actor_id: string; display_name: string; actor_type?: string }>('/team/members', (row) => ({ value: row.actor_id, label: row.display_name })),
      listOf<{ project_id: string; name: string }>('/projects?archived=false', (row) => ({ value: row.project_id, label: row.name })),
      listOf<{ client_id: string; name: string }>('/clients', (row) => ({ value: row.client_id, label: row.name })),
      listOf<{ team_id: string; name: string }>('/teams', (row) => ({ value: row.team_id, label: row.name })),
    ]).then(([members, projects, clients, teams]) => setTargets({ members, projects, clients, teams }));
  }, []);
  return targets;
}

/** A searchable choice of one target: typing filters the names; editing the text after a pick drops the pick. */
function TargetPicker({ label, placeholder, options, value, onChange }: { label: string; placeholder: string; options: Named; value: string; onChange: (value: string) => void }) {
  const [text, setText] = useState(() => options.find((option) => option.value === value)?.label ?? '');
  const word = text.trim().toLowerCase();
  const matching = options.filter((option) => option.label.toLowerCase().includes(word));
  return (
    <Field label={label}>
      <Combobox
        options={matching}
        inputValue={text}
        placeholder={placeholder}
        onInputChange={(next) => {
          setText(next);
          if (value) onChange('');
        }}
        onPick={(option) => {
          setText(option.label);
          onChange(option.value);
        }}
      />
    </Field>
  );
}

const TARGET_PICKERS = [
  ['actor_id', 'Member', 'Pick a member', 'members'],
  ['project_id', 'Project', 'Pick a project', 'projects'],
  ['client_id', 'Client', 'Pick a client', 'clients'],
  ['team_id', 'Department', 'Pick a department', 'teams'],
] as const;

function RateCardDialog({ card, open, onOpenChange, targets, names, onSaved }: {
  card: RateCard | null; open: boolean; onOpenChange: (open: boolean) => void; targets: Targets; names: Names; onSaved: () => void;
}) {
  const [form, setForm] = useState<RateForm>(() => formFor(card, today()));
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  useEffect(() => {
    if (open) {
      setForm(formFor(card, today()));
      setError(null);
    }
  }, [open, card]);
  const update = (changes: Partial<RateForm>) => setForm((current) => ({ ...current, ...changes }));

  const save = async () => {
    const checked = checkedTerms(form);
    if ('error' in checked) {
      setError(checked.error);
      return;
    }
    setSaving(true);
    setError(null);
    try {
      if (card) {
        await apiClient.patch(`/rate-cards/${card.rate_card_id}`, checked.terms, { silent: true });
        toast.success('Rate card updated — past entries keep the rate they were written with');
      } else {
        await apiClient.post('/rate-cards', { ...targetIds(form), ...checked.terms }, { silent: true });
        toast.success('Rate card created');
      }
      onSaved();
      onOpenChange(false);
    } catch (failure) {
      setError(errorMessage(failure, 'Could not save the rate card'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      size="lg"
      title={card ? 'Edit rate card' : 'New rate card'}
      description={`Rates are per hour. Zobrin stamps the rate in force onto each time entry as it is written, so ${card ? 'this edit' : 'a new card'} applies to future work only.`}
      dismissible={!saving}
      footer={
        <>
          <Button tone="ghost" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button tone="primary" loading={saving} disabled={!targetsPicked(form) || form.from === ''} onClick={save}>
            {card ? 'Save changes' : 'Create rate card'}
          </Button>
        </>
      }
    >
      <form
        className="settings-form"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        {card ? (
          <Field label="Applies to">
            <p className="settings-page__muted">
              {targetLabel(card, names)} — a card cannot be re-targeted; delete it and make a new one
            </p>
          </Field>
        ) : (
          <>
            <Field label="Applies to">
              <Select value={form.scope} onValueChange={(scope) => update({ scope: scope as RateScope })} options={SCOPES.map((entry) => ({ value: entry.scope, label: entry.label }))} />
            </Field>
            {TARGET_PICKERS.filter(([key]) => scopeInfo(form.scope).needs.includes(key)).map(([key, label, placeholder, list]) => (
              <TargetPicker key={key} label={label} placeholder={placeholder} options={targets[list]} value={form[key]} onChange={(value) => update({ [key]: value })} />
            ))}
          </>
        )}
        <div className="settings-form__row">
          <Field label="Currency">
            <TextInput value={form.currency} maxLength={3} onChange={(event) => update({ currency: event.target.value.toUpperCase().slice(0, 3) })} />
          </Field>
          <Field label="Cost / hour">
            <TextInput inputMode="decimal" placeholder="60" value={form.cost} onChange={(event) => update({ cost: event.target.value })} />
          </Field>
          <Field label="Bill / hour">
            <TextInput inputMode="decimal" placeholder="150" value={form.bill} onChange={(event) => update({ bill: event.target.value })} />
          </Field>
        </div>
        <p className="settings-page__muted">What you pay, and what you charge. Leave either blank if it does not apply — an internal team has a cost and no bill rate.</p>
        <div className="settings-form__row">
          <Field label="In force from">
            <TextInput type="date" value={form.from} onChange={(event) => update({ from: event.target.value })} />
          </Field>
          <Field label="Until (optional)">
            <TextInput type="date" value={form.to} onChange={(event) => update({ to: event.target.value })} />
          </Field>
        </div>
        <p className="settings-page__muted">
          Back-date the start to price work that already happened at the rate that was really in force then. Leave the end blank for “still in force”.
        </p>
        {error && (
          <p className="settings-page__error" role="alert">
            {error}
          </p>
        )}
      </form>
    </Dialog>
  );
}

function RateCardsTable({ cards, names, onEdit, onDelete }: { cards: RateCard[]; names: Names; onEdit: (card: RateCard) => void; onDelete: (card: RateCard) => void }) {
  const day = today();
  return (
    <table className="settings-table">
      <thead>
        <tr>
          <th scope="col">Applies to</th>
          <th scope="col">In force</th>
          <th scope="col">Cost / h</th>
          <th scope="col">Bill / h</th>
          <th scope="col">
            <span className="visually-hidden">Actions</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {cards.map((card) => {
          const scope = scopeInfo(scopeOf(card));
          const state = cardState(card, day);
          return (
            <tr key={card.rate_card_id}>
              <td>
                {targetLabel(card, names)}
                <p className="settings-page__muted">{`${scope.label} · precedence ${scope.precedence}`}</p>
              </td>
              <td>
                <span className="settings-dot" style={{ background: state.color }} aria-hidden="true" />
                {state.label}
                <p className="settings-page__muted">{`${card.effective_from} → ${card.effective_to ?? 'open'}`}</p>
              </td>
              <td>{formatRate(card.cost_rate_minor, card.currency)}</td>
              <td>{formatRate(card.bill_rate_minor, card.currency)}</td>
              <td>
                <IconButton size="sm" icon={Pencil} label="Edit rates and dates" onClick={() => onEdit(card)} />
                <IconButton size="sm" icon={Trash2} label="Delete this rate card" onClick={() => onDelete(card)} />
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}

function RateCardsSettings() {
  const [cards, setCards] = useState<RateCard[] | null>(null);
  const [editing, setEditing] = useState<RateCard | null>(null);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [deleting, setDeleting] = useState<RateCard | null>(null);
  const targets = useTargets();
  const names: Names = useMemo(() => {
    const map = (list: Named) => new Map(list.map((entry) => [entry.value, entry.label]));
    return { members: map(targets.members), projects: map(targets.projects), clients: map(targets.clients), teams: map(targets.teams) };
  }, [targets]);

  const load = useCallback(() => {
    apiClient.get<{ data: RateCard[] }>('/rate-cards').then(
      (answer) => setCards(answer.data),
      () => setCards([]),
    );
  }, []);
  useEffect(load, [load]);

  const open = (card: RateCard | null) => {
    setEditing(card);
    setDialogOpen(true);
  };
  const remove = async (card: RateCard) => {
    try {
      await apiClient.delete(`/rate-cards/${card.rate_card_id}`, { silent: true });
      toast.success('Rate card deleted');
      load();
    } catch (failure) {
      toast.error(errorMessage(failure, 'Could not delete the rate card'));
      throw failure;
    }
  };

  return (
    <>
      <header className="settings-page__header">
        <div>
          <h1 className="settings-page__title">Rate cards</h1>
          <p className="settings-page__subtitle">What an hour costs, and what it bills for.</p>
        </div>
        <Button tone="primary" icon={Plus} onClick={() => open(null)}>
          New rate card
        </Button>
      </header>
      <Card>
        {cards === null ? (
          <LoadingRegion label="Loading…">
            <Skeleton lines={3} />
          </LoadingRegion>
        ) : cards.length === 0 ? (
          <EmptyState title="No rates set, so Reports shows hours but no money.">
            Start with a workspace default — one cost rate and one bill rate covering everyone — and add more specific cards later. The most specific card that covers a session wins.
          </EmptyState>
        ) : (
          <RateCardsTable cards={cards} names={names} onEdit={open} onDelete={setDeleting} />
        )}
      </Card>
      <Card title="How rates are applied">
        <dl className="settings-rules">
          <dt>Most specific wins.</dt>
          <dd> A card for one member on one project beats a member card, which beats a project card, then client, then department, then the workspace default.</dd>
          <dt>Rates are frozen at write time.</dt>
          <dd>Each time entry carries the rate that was in force when it was recorded, so a raise never restates a closed quarter — and editing a card never reprices past work.</dd>
          <dt>Deleting is safe for history.</dt>
          <dd>Money already stamped on past entries survives a deleted card; only the link back to it is lost.</dd>
        </dl>
      </Card>
      <RateCardDialog card={editing} open={dialogOpen} onOpenChange={setDialogOpen} targets={targets} names={names} onSaved={load} />
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(isOpen) => !isOpen && setDeleting(null)}
        title="Delete this rate card?"
        description="Future work stops being priced by it. Time already recorded keeps the money stamped on it."
        confirmLabel="Delete"
        onConfirm={() => remove(deleting!)}
      />
    </>
  );
}

/** Settings → Rate cards: owners and admins only (the server refuses everyone else too). */
export function RateCardsPage() {
  const { user } = useAuth();
  const isAdmin = user?.role === 'owner' || user?.role === 'admin';
  return (
    <div className="settings-page">
      {isAdmin ? (
        <RateCardsSettings />
      ) : (
        <EmptyState icon={Lock} title="Only admins and owners can see rate cards">
          A cost rate is what the workspace pays an individual, so these are kept to admins rather than shared with the whole team.
        </EmptyState>
      )}
    </div>
  );
}
