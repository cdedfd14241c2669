import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { found, notFound } from '../../infra/errors.js';
import type { PlateRepository } from '../plate/plate-repository.js';
import type { SessionsRepository } from '../sessions/sessions-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { DndRepository } from './dnd-repository.js';
import type { FocusEndReason, FocusRepository, FocusSprintRow } from './focus-repository.js';

const MINUTE_MS = 60_000;

export interface FocusServiceDeps {
  db: Db;
  clock: Clock;
  focus: FocusRepository;
  dnd: DndRepository;
  sessions: SessionsRepository;
  plate: PlateRepository;
}

export interface FocusStart {
  session_id?: string | null;
  plate_item_id?: string | null;
  planned_minutes: number;
  auto_dnd?: boolean;
}

const sprintEnd = (sprint: FocusSprintRow) => Date.parse(sprint.started_at) + sprint.planned_minutes * MINUTE_MS;

export function focusSprintRecord(sprint: FocusSprintRow) {
  return {
    focus_sprint_id: sprint.focus_sprint_id,
    session_id: sprint.session_id,
    plate_item_id: sprint.plate_item_id,
    planned_minutes: sprint.planned_minutes,
    auto_dnd: sprint.auto_dnd === 1,
    started_at: sprint.started_at,
    ended_at: sprint.ended_at,
    end_reason: sprint.end_reason,
  };
}

/** Focus sprints and silent mode. A sprint started with auto_dnd silences notifications until it ends. */
export class FocusService {
  constructor(private readonly deps: FocusServiceDeps) {}

  /** The running sprint: not ended and with time left. Sprints whose time ran out unended count as completed. */
  active(member: MemberRow): FocusSprintRow | null {
    const now = this.deps.clock.now();
    for (const sprint of this.deps.focus.open(member.actor_id)) {
      if (sprintEnd(sprint) > now) return sprint;
      this.finish(member, sprint, 'completed', Math.min(now, sprintEnd(sprint)));
    }
    return null;
  }

  start(member: MemberRow, request: FocusStart): FocusSprintRow {
    const { db, clock, focus, dnd, sessions, plate } = this.deps;
    if (request.session_id) {
      const session = sessions.find(member.workspace_id, request.session_id);
      if (!session || session.actor_id !== member.actor_id) throw notFound('Session');
    }
    if (request.plate_item_id && !plate.findOwn(member.actor_id, request.plate_item_id)) throw notFound('Plate item');
    const now = clock.now();
    const autoDnd = request.auto_dnd ?? true;
    return db.transaction(() => {
      // One sprint at a time: a new one cancels any still open.
      for (const open of focus.open(member.actor_id)) this.finish(member, open, 'cancelled', now);
      const sprint = focus.insert({
        workspace_id: member.workspace_id,
        actor_id: member.actor_id,
        session_id: request.session_id ?? null,
        plate_item_id: request.plate_item_id ?? null,
        planned_minutes: request.planned_minutes,
        auto_dnd: autoDnd ? 1 : 0,
        started_at: isoAt(now),
      });
      if (autoDnd) {
        const current = dnd.find(member.actor_id);
        const end = sprintEnd(sprint);
        // A longer silence the member chose stays; the sprint then does not own it.
        if (!current || Date.parse(current.dnd_until) < end) dnd.set(member.actor_id, isoAt(end), sprint.focus_sprint_id);
      }
      return sprint;
    })();
  }

  end(member: MemberRow, sprintId: string, reason: FocusEndReason): FocusSprintRow {
    const sprint = found(this.deps.focus.find(member.actor_id, sprintId), 'Focus sprint');
    if (sprint.ended_at === null) {
      this.deps.db.transaction(() => this.finish(member, sprint, reason, this.deps.clock.now()))();
    }
    return this.deps.focus.find(member.actor_id, sprintId)!;
  }

  dndState(member: MemberRow): { dnd_until: string | null; active: boolean } {
    const row = this.deps.dnd.find(member.actor_id);
    const active = row !== null && Date.parse(row.dnd_until) > this.deps.clock.now();
    return { dnd_until: active ? row.dnd_until : null, active };
  }

  /** Silent mode for the given minutes from now, or off with null. */
  setDnd(member: MemberRow, minutes: number | null): { dnd_until: string | null; active: boolean } {
    if (minutes === null) this.deps.dnd.clear(member.actor_id);
    else this.deps.dnd.set(member.actor_id, isoAt(this.deps.clock.now() + minutes * MINUTE_MS), null);
    return this.dndState(member);
  }

  private finish(member: MemberRow, sprint: FocusSprintRow, reason: FocusEndReason, atMs: number): void {
    if (this.deps.focus.end(sprint.focus_sprint_id, isoAt(atMs), reason)) {
      this.deps.dnd.clearForSprint(member.actor_id, sprint.focus_sprint_id);
    }
  }
}
