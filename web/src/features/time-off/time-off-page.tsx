import { useCallback, useEffect, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { errorMessage } from '../../core/api/api-error';
import { useAuth } from '../../core/auth/auth-provider';
import { dateInZone, deviceZone } from '../../core/dates/local-dates';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Checkbox } from '../../core/ui/checkbox';
import { ConfirmDialog } from '../../core/ui/confirm-dialog';
import { Dialog } from '../../core/ui/dialog';
import { EmptyState } from '../../core/ui/empty-state';
import { Field, TextInput } from '../../core/ui/field';
import { CalendarDays, Plus } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { ToggleGroup } from '../../core/ui/toggle-group';
import '../../core/layout/settings/settings-page.css';
import {
  type Absence, type AbsenceScope, bookedDays, type BookingForm, bookingRequest, canDelete, isPast, kindInfo, kindsFor, loadWindow, scopesFor, whenLabel,
} from './time-off-rules';

const today = () => dateInZone(Date.now(), deviceZone());

interface Colleague {
  actor_id: string;
  actor_type: string;
  display_name: string;
}

const ME = '__me';

/** The people (active members, not agents) an owner or admin may book leave for besides themselves; loaded on opening. */
function useColleagues(open: boolean, isAdmin: boolean, actorId: string | null): Colleague[] {
  const [colleagues, setColleagues] = useState<Colleague[]>([]);
  useEffect(() => {
    if (!open || !isAdmin) return;
    apiClient.get<{ data: Colleague[] }>('/team/members', { silent: true }).then(
      (answer) => setColleagues(answer.data.filter((person) => person.actor_type !== 'agent' && person.actor_id !== actorId)),
      () => setColleagues([]),
    );
  }, [open, isAdmin, actorId]);
  return colleagues;
}

function BookDialog({ open, onOpenChange, isAdmin, actorId, onBooked }: { open: boolean; onOpenChange: (open: boolean) => void; isAdmin: boolean; actorId: string | null; onBooked: () => void }) {
  const blank = (): BookingForm => ({ kind: 'vacation', from: today(), to: today(), halfDay: false, note: '', forActorId: null });
  const [form, setForm] = useState<BookingForm>(blank);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const colleagues = useColleagues(open, isAdmin, actorId);
  useEffect(() => {
    if (open) {
      setForm(blank());
      setError(null);
    }
  }, [open]);
  const closure = form.kind === 'holiday';
  const update = (changes: Partial<BookingForm>) => setForm((current) => ({ ...current, ...changes }));

  const submit = async () => {
    const request = bookingRequest(form, isAdmin);
    if ('error' in request) {
      setError(request.error);
      return;
    }
    setSaving(true);
    setError(null);
    try {
      await apiClient.post('/absences', request.body, { silent: true });
      toast.success(closure ? 'Company closure added' : 'Time off booked');
      onBooked();
      onOpenChange(false);
    } catch (failure) {
      setError(errorMessage(failure, 'Could not save that'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Book time off"
      description="Time off is subtracted from your available hours, so capacity reflects who is actually around."
      dismissible={!saving}
      footer={
        <>
          <Button tone="ghost" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button tone="primary" onClick={submit} loading={saving} disabled={form.from === '' || form.to === ''}>
            Book
          </Button>
        </>
      }
    >
      <form
        className="settings-form"
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        {isAdmin && !closure && colleagues.length > 0 && (
          <Field label="Who" hint="Owners and admins can book leave for a colleague.">
            <Select
              value={form.forActorId ?? ME}
              onValueChange={(who) => update({ forActorId: who === ME ? null : who })}
              options={[{ value: ME, label: 'You' }, ...colleagues.map((person) => ({ value: person.actor_id, label: person.display_name }))]}
            />
          </Field>
        )}
        <Field label="Type" hint={closure ? "A company closure removes the day from everyone's availability, not just yours." : undefined}>
          <Select value={form.kind} onValueChange={(kind) => update({ kind: kind as BookingForm['kind'] })} options={kindsFor(isAdmin).map((entry) => ({ value: entry.kind, label: entry.label }))} />
        </Field>
        <div className="settings-form__row">
          <Field label="From">
            <TextInput type="date" value={form.from} onChange={(event) => update({ from: event.target.value })} />
          </Field>
          <Field label="To (inclusive)">
            <TextInput type="date" value={form.to} onChange={(event) => update({ to: event.target.value })} />
          </Field>
        </div>
        {!closure && <Checkbox checked={form.halfDay} onCheckedChange={(halfDay) => update({ halfDay })} label="Half day" hint="— half of your working day, whatever length that is" />}
        <Field label="Note (optional)">
          <TextInput value={form.note} placeholder="Visible to admins" maxLength={1000} onChange={(event) => update({ note: event.target.value })} />
        </Field>
        {error && (
          <p className="settings-page__error" role="alert">
            {error}
          </p>
        )}
      </form>
    </Dialog>
  );
}

function AbsenceRow({ absence, mine, deletable, onDelete }: { absence: Absence; mine: boolean; deletable: boolean; onDelete: () => void }) {
  const kind = kindInfo(absence.kind);
  const who = absence.workspace_wide ? 'Everyone' : mine ? 'You' : (absence.display_name ?? 'Member');
  const days = bookedDays(absence.starts_on, absence.ends_on, absence.day_fraction);
  return (
    <tr className={isPast(absence, today()) ? 'settings-table__faded' : undefined}>
      <td>
        {who}
        {absence.note && <p className="settings-page__muted">{absence.note}</p>}
      </td>
      <td>
        <span className="settings-dot" style={{ background: kind.color }} aria-hidden="true" />
        {kind.label}
      </td>
      <td>{whenLabel(absence)}</td>
      <td>{days}</td>
      <td>
        {deletable && (
          <Button size="sm" tone="ghost" onClick={onDelete}>
            Delete
          </Button>
        )}
      </td>
    </tr>
  );
}

/** Settings → Time off: one's own leave, company closures for owners and admins, and how capacity counts them. */
export function TimeOffPage() {
  const { user, actorId } = useAuth();
  const isAdmin = user?.role === 'owner' || user?.role === 'admin';
  const [scope, setScope] = useState<AbsenceScope>('me');
  const [rows, setRows] = useState<Absence[] | null>(null);
  const [booking, setBooking] = useState(false);
  const [deleting, setDeleting] = useState<Absence | null>(null);

  const load = useCallback(() => {
    const { from, to } = loadWindow(new Date());
    setRows(null);
    apiClient.get<{ data: Absence[] }>(`/absences?from=${from}&to=${to}&scope=${scope}`).then(
      (answer) => setRows(answer.data),
      () => setRows([]),
    );
  }, [scope]);
  useEffect(load, [load]);

  const remove = async (absence: Absence) => {
    try {
      await apiClient.delete(`/absences/${absence.absence_id}`, { silent: true });
      toast.success('Deleted');
      load();
    } catch (failure) {
      toast.error(errorMessage(failure, 'Could not delete'));
      throw failure;
    }
  };

  return (
    <div className="settings-page">
      <header className="settings-page__header">
        <div>
          <h1 className="settings-page__title">Time off</h1>
          <p className="settings-page__subtitle">Holidays, sick days and company closures.</p>
        </div>
        <Button tone="primary" icon={Plus} onClick={() => setBooking(true)}>
          Book time off
        </Button>
      </header>
      <ToggleGroup label="Whose time off" value={scope} onValueChange={(value) => setScope(value as AbsenceScope)} options={scopesFor(isAdmin)} />
      <Card>
        {rows === null ? (
          <LoadingRegion label="Loading…">
            <Skeleton lines={3} />
          </LoadingRegion>
        ) : rows.length === 0 ? (
          <EmptyState icon={CalendarDays} title="Nothing booked.">
            Until time off is recorded, capacity counts everyone as available every working day — including whoever is on holiday next week.
          </EmptyState>
        ) : (
          <table className="settings-table">
            <thead>
              <tr>
                <th scope="col">Who</th>
                <th scope="col">Type</th>
                <th scope="col">When</th>
                <th scope="col">Days</th>
                <th scope="col">
                  <span className="visually-hidden">Actions</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {rows.map((absence) => (
                <AbsenceRow
                  key={absence.absence_id}
                  absence={absence}
                  mine={absence.actor_id !== null && absence.actor_id === actorId}
                  deletable={canDelete(absence, actorId, isAdmin)}
                  onDelete={() => setDeleting(absence)}
                />
              ))}
            </tbody>
          </table>
        )}
      </Card>
      <Card title="How this affects capacity">
        <dl className="settings-rules">
          <dt>Availability is net of time off.</dt>
          <dd>The Capacity report subtracts these days from working hours, and shows the deduction separately so you can see why a month is thinner than usual.</dd>
          <dt>A half day is half of yours.</dt>
          <dd>It is a fraction of your own working day, so it stays right for people on different hours.</dd>
          <dt>Overlaps only count once.</dt>
          <dd>Booking leave across a company closure does not subtract the day twice.</dd>
        </dl>
      </Card>
      <BookDialog open={booking} onOpenChange={setBooking} isAdmin={isAdmin} actorId={actorId} onBooked={load} />
      <ConfirmDialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        title="Delete this time off?"
        description="Those days go back into available capacity."
        confirmLabel="Delete"
        onConfirm={() => remove(deleting!)}
      />
    </div>
  );
}
