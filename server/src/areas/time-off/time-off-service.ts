import { badRequest, forbidden, found, notFound } from '../../infra/errors.js';
import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { MemberRow, WorkspacesRepository } from '../workspaces/workspaces-repository.js';
import type { AbsenceKind, AbsenceListRow, AbsencesRepository } from './absences-repository.js';

export type AbsenceScope = 'me' | 'team' | 'workspace';

export interface AbsenceRequest {
  starts_on: string;
  ends_on: string;
  kind: AbsenceKind;
  day_fraction?: number;
  note?: string | null;
  /** Absent: the caller. null: a company closure. Another member: booked for them by an owner or admin. */
  actor_id?: string | null;
}

/** Longest single booking; a longer leave is booked in parts. */
const MAX_SPAN_DAYS = 366;
const isManager = (member: MemberRow) => member.role === 'owner' || member.role === 'admin';
const spanDays = (from: string, to: string) => Math.round((Date.parse(`${to}T00:00:00Z`) - Date.parse(`${from}T00:00:00Z`)) / 86_400_000) + 1;

/** Who may book, see and delete time off; company closures belong to owners and admins. */
export class TimeOffService {
  constructor(private readonly deps: { clock: Clock; absences: AbsencesRepository; workspaces: WorkspacesRepository }) {}

  list(member: MemberRow, from: string, to: string, scope: AbsenceScope) {
    if (from > to) throw badRequest('"from" must not be after "to"');
    if (scope === 'workspace' && !isManager(member)) throw forbidden("Only owners and admins can see everyone's time off");
    const actorIds = scope === 'workspace' ? null : scope === 'team' ? [member.actor_id, ...this.deps.absences.teammates(member.actor_id)] : [member.actor_id];
    return this.deps.absences.list(member.workspace_id, from, to, actorIds).map((row) => this.record(member, row));
  }

  book(member: MemberRow, request: AbsenceRequest) {
    const closure = request.kind === 'holiday';
    if (closure && !isManager(member)) throw forbidden('Only owners and admins can book a company closure');
    if (!closure && request.actor_id === null) throw badRequest('Only a company closure is booked for everyone');
    if (request.ends_on < request.starts_on) throw badRequest('The end date must be on or after the start date');
    if (spanDays(request.starts_on, request.ends_on) > MAX_SPAN_DAYS) throw badRequest(`Time off can span at most ${MAX_SPAN_DAYS} days at once`);
    const fraction = request.day_fraction ?? 1;
    if (closure && fraction !== 1) throw badRequest('A company closure takes whole days');
    let actorId: string | null = closure ? null : member.actor_id;
    if (!closure && request.actor_id && request.actor_id !== member.actor_id) {
      if (!isManager(member)) throw forbidden("Only owners and admins can book a colleague's time off");
      const other = this.deps.workspaces.findMemberByActor(request.actor_id);
      if (!other || other.workspace_id !== member.workspace_id) throw notFound('Member');
      actorId = other.actor_id;
    }
    const row = this.deps.absences.insert({
      workspaceId: member.workspace_id, actorId, bookedBy: member.actor_id, kind: request.kind,
      startsOn: request.starts_on, endsOn: request.ends_on, dayFraction: fraction, note: request.note?.trim() || null,
      now: isoAt(this.deps.clock.now()),
    });
    return this.record(member, { ...row, display_name: null });
  }

  remove(member: MemberRow, absenceId: string): void {
    const row = found(this.deps.absences.find(member.workspace_id, absenceId), 'Time off');
    if (!isManager(member)) {
      if (row.actor_id === null) throw forbidden('Only owners and admins can delete a company closure');
      if (row.actor_id !== member.actor_id) throw forbidden("Only owners and admins can delete a colleague's time off");
    }
    this.deps.absences.remove(row.absence_id);
  }

  /** The record as the caller may see it: notes ("visible to admins") only to admins and to their author. */
  private record(viewer: MemberRow, row: AbsenceListRow) {
    const ownsNote = row.booked_by_actor_id === viewer.actor_id || row.actor_id === viewer.actor_id;
    return {
      absence_id: row.absence_id,
      actor_id: row.actor_id,
      display_name: row.display_name,
      workspace_wide: row.actor_id === null,
      kind: row.kind,
      starts_on: row.starts_on,
      ends_on: row.ends_on,
      day_fraction: row.day_fraction,
      note: isManager(viewer) || ownsNote ? row.note : null,
    };
  }
}
