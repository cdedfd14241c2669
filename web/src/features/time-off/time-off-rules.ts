/** Time-off kinds, days and booking checks as the time-off page states them. */

export type AbsenceKind = 'vacation' | 'sick' | 'holiday' | 'parental' | 'other';
export type AbsenceScope = 'me' | 'team' | 'workspace';

export interface Absence {
  absence_id: string;
  actor_id: string | null;
  display_name: string | null;
  workspace_wide: boolean;
  kind: AbsenceKind;
  starts_on: string;
  ends_on: string;
  day_fraction: number;
  note: string | null;
}

/** Each kind with its label and palette colour; "holiday" is the company closure, for owners and admins. */
export const KINDS: readonly { kind: AbsenceKind; label: string; color: string }[] = [
  { kind: 'vacation', label: 'Holiday', color: 'var(--lake)' },
  { kind: 'sick', label: 'Sick', color: 'var(--terracotta)' },
  { kind: 'holiday', label: 'Company closure', color: 'var(--reed)' },
  { kind: 'parental', label: 'Parental', color: 'var(--berry)' },
  { kind: 'other', label: 'Other', color: 'var(--muted)' },
];

export const kindInfo = (kind: AbsenceKind) => KINDS.find((entry) => entry.kind === kind) ?? KINDS[KINDS.length - 1]!;

export const kindsFor = (isAdmin: boolean) => KINDS.filter((entry) => isAdmin || entry.kind !== 'holiday');

export function scopesFor(isAdmin: boolean): { value: AbsenceScope; label: string }[] {
  const scopes: { value: AbsenceScope; label: string }[] = [
    { value: 'me', label: 'Mine' },
    { value: 'team', label: 'My team' },
  ];
  return isAdmin ? [...scopes, { value: 'workspace', label: 'Everyone' }] : scopes;
}

const dayMs = (day: string) => Date.parse(`${day}T00:00:00Z`);

/** Calendar days from start to end inclusive (at least 1), times the share of a half day. */
export function bookedDays(startsOn: string, endsOn: string, dayFraction: number): number {
  const days = Math.max(1, Math.round((dayMs(endsOn) - dayMs(startsOn)) / 86_400_000) + 1);
  return dayFraction < 1 ? days * dayFraction : days;
}

/** The loaded window: the UTC dates of local midnight on 1 January this year and on 31 December next year. */
export function loadWindow(now: Date): { from: string; to: string } {
  const year = now.getFullYear();
  return {
    from: new Date(year, 0, 1).toISOString().slice(0, 10),
    to: new Date(year + 1, 11, 31).toISOString().slice(0, 10),
  };
}

export const whenLabel = (absence: Pick<Absence, 'starts_on' | 'ends_on'>) =>
  absence.starts_on === absence.ends_on ? absence.starts_on : `${absence.starts_on} → ${absence.ends_on}`;

export const isPast = (absence: Pick<Absence, 'ends_on'>, today: string) => absence.ends_on < today;

/** Closures are deleted by owners and admins; other entries also by the person they belong to. */
export function canDelete(absence: Pick<Absence, 'workspace_wide' | 'actor_id'>, myActorId: string | null, isAdmin: boolean): boolean {
  if (isAdmin) return true;
  return !absence.workspace_wide && absence.actor_id !== null && absence.actor_id === myActorId;
}

export interface BookingForm {
  kind: AbsenceKind;
  from: string;
  to: string;
  halfDay: boolean;
  note: string;
  /** A colleague an owner or admin books for; absent or null for oneself. */
  forActorId?: string | null;
}

/** The request for a booking, or the reason it cannot be sent. */
export function bookingRequest(form: BookingForm, isAdmin: boolean): { error: string } | { body: Record<string, unknown> } {
  if (form.to < form.from) return { error: 'The end date must be on or after the start date' };
  const closure = form.kind === 'holiday';
  const note = form.note.trim();
  return {
    body: {
      starts_on: form.from,
      ends_on: form.to,
      kind: form.kind,
      day_fraction: form.halfDay && !closure ? 0.5 : 1,
      ...(note ? { note } : {}),
      ...(closure && isAdmin ? { actor_id: null } : {}),
      ...(!closure && isAdmin && form.forActorId ? { actor_id: form.forActorId } : {}),
    },
  };
}
