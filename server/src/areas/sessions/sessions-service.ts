import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { badRequest, forbidden, found, notFound } from '../../infra/errors.js';
import type { JobRunner } from '../../infra/jobs.js';
import type { PlateRepository } from '../plate/plate-repository.js';
import type { GoalsRepository } from '../work-items/goals-repository.js';
import type { ProjectsRepository } from '../work-items/projects-repository.js';
import type { TasksRepository } from '../work-items/tasks-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import { INFER_CONTEXT_JOB, type InferContextPayload } from './inference-service.js';
import { elapsedSeconds } from './session-time.js';
import { sessionRecord } from './session-record.js';
import type { PrivateRecordAudit } from '../audit/private-record-audit.js';
import type { SessionChanges, SessionRow, SessionsRepository } from './sessions-repository.js';

export interface StartRequest {
  intent_text: string;
  source?: 'timer';
  origin_source?: string;
  origin_ref?: string;
  origin_session_id?: string | null;
  plate_item_id?: string | null;
  task_id?: string | null;
  goal_id?: string | null;
  project_id?: string | null;
  goal_none?: boolean;
  project_none?: boolean;
  user_tags?: string[];
  estimated_duration_min?: number | null;
  visibility?: 'normal' | 'busy';
  work_mode?: 'planned' | 'reactive';
}

export interface SessionPatch {
  intent_text?: string;
  goal_id?: string | null;
  goal_none?: boolean;
  project_id?: string | null;
  project_none?: boolean;
  user_tags?: string[];
  estimated_duration_min?: number | null;
  estimated_completion?: string | null;
  due_date?: string | null;
  closing_note?: string | null;
  description?: string | null;
  work_mode?: 'planned' | 'reactive' | null;
  visibility?: 'normal' | 'busy';
}

export interface ClosedPrevious {
  session_id: string;
  plate_item_id: string | null;
  intent_text: string;
  worked_min: number;
}

export interface SessionsServiceDeps {
  db: Db;
  clock: Clock;
  sessions: SessionsRepository;
  plate: PlateRepository;
  tasks: TasksRepository;
  goals: GoalsRepository;
  projects: ProjectsRepository;
  jobs: JobRunner;
  audit: PrivateRecordAudit<SessionRow>;
  inferenceDelayMs: number;
  /** Prices a time entry as it is written (the rate cards). */
  rates: { stamp(entry: { session_id: string; workspace_id: string; actor_id: string; project_id: string | null; started_at: string }, now: string): void };
}

const blankToNull = (text: string | null | undefined) => (text === undefined ? undefined : text === null || text.trim() === '' ? null : text.trim());

/** Work sessions: one current (running or paused) session per member; starting another closes it. */
export class SessionsService {
  constructor(private readonly deps: SessionsServiceDeps) {}

  private now(): number {
    return this.deps.clock.now();
  }

  record(session: SessionRow, viewer: MemberRow) {
    return sessionRecord(this.deps, session, viewer, this.now());
  }

  /** A session of the caller's workspace; other workspaces' sessions do not exist for the caller. */
  get(member: MemberRow, sessionId: string): SessionRow {
    return found(this.deps.sessions.find(member.workspace_id, sessionId), 'Session');
  }

  start(member: MemberRow, request: StartRequest): { session: SessionRow; closedPrevious: ClosedPrevious | null } {
    const { db, sessions, plate, tasks } = this.deps;
    const intent = request.intent_text.trim();
    if (intent === '') throw badRequest('intent_text must not be blank');
    this.checkLinks(member, request);
    const now = isoAt(this.now());
    const result = db.transaction(() => {
      const current = sessions.findCurrent(member.actor_id);
      const closedPrevious: ClosedPrevious | null = current
        ? { session_id: current.session_id, plate_item_id: current.plate_item_id, intent_text: current.intent_text, worked_min: this.closeRow(member, current, undefined, now) }
        : null;
      const session = sessions.insert({
        workspace_id: member.workspace_id,
        actor_id: member.actor_id,
        intent_text: intent,
        started_at: now,
        source: 'timer',
        origin_source: request.origin_source,
        origin_ref: request.origin_ref,
        origin_session_id: request.origin_session_id,
        plate_item_id: request.plate_item_id,
        task_id: request.task_id,
        goal_id: request.goal_none ? undefined : request.goal_id,
        project_id: request.project_none ? undefined : request.project_id,
        goal_selection: request.goal_none ? 'none' : undefined,
        project_selection: request.project_none ? 'none' : undefined,
        user_tags_json: JSON.stringify(cleanTags(request.user_tags ?? [])),
        estimated_duration_min: request.estimated_duration_min,
        visibility: request.visibility,
        work_mode_override: request.work_mode,
      });
      if (request.plate_item_id) plate.linkSession(request.plate_item_id, session.session_id, now);
      if (request.task_id) tasks.touch(request.task_id, now);
      this.deps.audit.created(member, session, now);
      return { session, closedPrevious };
    })();
    if (!result.session.goal_id || !result.session.project_id) {
      const payload: InferContextPayload = { workspace_id: member.workspace_id, session_id: result.session.session_id };
      this.deps.jobs.schedule(INFER_CONTEXT_JOB, payload, { delayMs: this.deps.inferenceDelayMs });
    }
    return result;
  }

  pause(member: MemberRow, sessionId: string): { session: SessionRow; pausedAt: string } {
    const session = this.ownSession(member, sessionId);
    if (session.state !== 'active') throw badRequest('Only a running session can be paused');
    const now = isoAt(this.now());
    this.deps.db.transaction(() => {
      this.deps.sessions.addPause(session.session_id, now, null);
      this.deps.sessions.update(session.session_id, { state: 'paused' }, now);
      this.deps.audit.updated(member, session, this.get(member, sessionId), ['state'], now);
    })();
    return { session: this.get(member, sessionId), pausedAt: now };
  }

  resume(member: MemberRow, sessionId: string): { session: SessionRow; resumedAt: string } {
    const session = this.ownSession(member, sessionId);
    if (session.state !== 'paused') throw badRequest('Only a paused session can be resumed');
    const now = isoAt(this.now());
    this.deps.db.transaction(() => {
      this.deps.sessions.endOpenPauses(session.session_id, now);
      this.deps.sessions.update(session.session_id, { state: 'active' }, now);
      this.deps.audit.updated(member, session, this.get(member, sessionId), ['state'], now);
    })();
    return { session: this.get(member, sessionId), resumedAt: now };
  }

  close(member: MemberRow, sessionId: string, closingNote: string | null | undefined): SessionRow {
    const session = this.ownSession(member, sessionId);
    if (session.state !== 'active' && session.state !== 'paused') throw badRequest('This session is already closed');
    this.deps.db.transaction(() => this.closeRow(member, session, closingNote, isoAt(this.now())))();
    return this.get(member, sessionId);
  }

  update(member: MemberRow, sessionId: string, patch: SessionPatch): SessionRow {
    const session = this.ownSession(member, sessionId);
    if (patch.goal_id && patch.goal_none) throw badRequest('goal_id and goal_none cannot be sent together');
    if (patch.project_id && patch.project_none) throw badRequest('project_id and project_none cannot be sent together');
    if (patch.intent_text !== undefined && patch.intent_text.trim() === '') throw badRequest('intent_text must not be blank');
    this.checkLinks(member, { goal_id: patch.goal_id, project_id: patch.project_id });
    const changes: SessionChanges = {
      intent_text: patch.intent_text?.trim(),
      user_tags_json: patch.user_tags ? JSON.stringify(cleanTags(patch.user_tags)) : undefined,
      estimated_duration_min: patch.estimated_duration_min,
      estimated_completion: patch.estimated_completion,
      due_date: patch.due_date,
      closing_note: blankToNull(patch.closing_note),
      description: blankToNull(patch.description),
      work_mode_override: patch.work_mode,
      visibility: patch.visibility,
      ...selection('goal', patch.goal_id, patch.goal_none),
      ...selection('project', patch.project_id, patch.project_none),
    };
    const now = isoAt(this.now());
    this.deps.db.transaction(() => {
      this.deps.sessions.update(session.session_id, changes, now);
      const sent = Object.keys(changes).filter((field) => changes[field as keyof SessionChanges] !== undefined);
      this.deps.audit.updated(member, session, this.get(member, sessionId), sent, now);
    })();
    return this.get(member, sessionId);
  }

  /** Closes a running or paused session at `now`; answers the whole minutes worked. */
  private closeRow(member: MemberRow, session: SessionRow, closingNote: string | null | undefined, now: string): number {
    const { sessions } = this.deps;
    sessions.endOpenPauses(session.session_id, now);
    const closed = { ...session, closed_at: now };
    const workedMin = Math.round(elapsedSeconds(closed, sessions.pausesOf(session.session_id), Date.parse(now)) / 60);
    sessions.update(session.session_id, { state: 'closed', closed_at: now, actual_duration_min: workedMin, closing_note: blankToNull(closingNote) }, now);
    this.deps.rates.stamp(session, now);
    this.deps.audit.updated(member, session, this.get(member, session.session_id), ['state', 'closed_at', 'actual_duration_min', 'closing_note'], now);
    return workedMin;
  }

  private ownSession(member: MemberRow, sessionId: string): SessionRow {
    const session = this.get(member, sessionId);
    if (session.actor_id !== member.actor_id) throw forbidden("Only the session's owner can change it");
    return session;
  }

  /** Linked records must belong to the caller's workspace (and a plate item to the caller). */
  private checkLinks(member: MemberRow, links: { goal_id?: string | null; project_id?: string | null; task_id?: string | null; plate_item_id?: string | null; origin_session_id?: string | null }): void {
    const ws = member.workspace_id;
    if (links.goal_id && !this.deps.goals.find(ws, links.goal_id)) throw notFound('Goal');
    if (links.project_id && !this.deps.projects.find(ws, links.project_id)) throw notFound('Project');
    if (links.task_id && !this.deps.tasks.find(ws, links.task_id)) throw notFound('Task');
    if (links.plate_item_id && !this.deps.plate.findOwn(member.actor_id, links.plate_item_id)) throw notFound('Plate item');
    if (links.origin_session_id && !this.deps.sessions.find(ws, links.origin_session_id)) throw notFound('Session');
  }
}

/** How an edit of a goal or project link changes the id and the explicit "none" choice. */
function selection(kind: 'goal' | 'project', id: string | null | undefined, none: boolean | undefined): SessionChanges {
  const idKey = `${kind}_id` as const;
  const selectionKey = `${kind}_selection` as const;
  const inferredKey = `${kind}_inferred_at` as const;
  if (none === true) return { [idKey]: null, [selectionKey]: 'none', [inferredKey]: null };
  if (id !== undefined) return { [idKey]: id, [selectionKey]: null, [inferredKey]: null };
  if (none === false) return { [selectionKey]: null };
  return {};
}

function cleanTags(tags: string[]): string[] {
  return [...new Set(tags.map((tag) => tag.trim()).filter(Boolean))];
}

