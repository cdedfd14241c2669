import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { ApiError, badRequest, found, notFound } from '../../infra/errors.js';
import { localDate } from '../../infra/local-time.js';
import type { PrivateRecordAudit } from '../audit/private-record-audit.js';
import type { UserRow, UsersRepository } from '../accounts/users-repository.js';
import type { SessionsRepository } from '../sessions/sessions-repository.js';
import type { GoalsRepository } from '../work-items/goals-repository.js';
import type { ProjectsRepository } from '../work-items/projects-repository.js';
import type { TasksRepository } from '../work-items/tasks-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import { type PlateOverview, plateOverviewJson } from './plate-overview.js';
import type { EntityType, PlateItemChanges, PlateItemRow, PlateRepository } from './plate-repository.js';

/** Planned minutes of an item nobody estimated. */
export const DEFAULT_WEIGHT_MIN = 30;

export interface AddPlateItem {
  entity_type: EntityType;
  entity_id?: string | null;
  title?: string;
  plate_date?: string;
  source?: string;
  linked_session_id?: string | null;
  parent_plate_item_id?: string | null;
  override_limit?: boolean;
  goal_id?: string | null;
  project_id?: string | null;
  weight_min?: number | null;
  description?: string | null;
  visibility?: 'normal' | 'busy';
}

export interface PlateItemPatch {
  status?: 'active' | 'done';
  title?: string;
  plate_date?: string;
  override_limit?: boolean;
  position?: number;
  auto_resume?: boolean;
  linked_task_id?: string | null;
  visibility?: 'normal' | 'busy';
  description?: string | null;
  weight_min?: number | null;
  goal_id?: string | null;
  project_id?: string | null;
}

export interface PlateServiceDeps {
  db: Db;
  clock: Clock;
  plate: PlateRepository;
  tasks: TasksRepository;
  goals: GoalsRepository;
  projects: ProjectsRepository;
  sessions: SessionsRepository;
  users: UsersRepository;
  audit: PrivateRecordAudit<PlateItemRow>;
}

const ENTITY_NAMES = { suggestion: 'Suggestion', calendar_event: 'Calendar event' } as const;


/** The user's plate per day, with the day limit of `plate_capacity` items. */
export class PlateService {
  constructor(private readonly deps: PlateServiceDeps) {}

  private user(member: MemberRow): UserRow {
    return found(this.deps.users.find(member.user_id), 'User');
  }

  today(member: MemberRow): string {
    return localDate(this.deps.clock.now(), this.user(member).timezone ?? 'UTC');
  }

  /**
   * The plate of the caller, or of a teammate in the same workspace (`viewed`), whose private items are
   * masked. Days are the plate owner's local days.
   */
  overview(member: MemberRow, requestedDate: string | undefined, viewed: MemberRow = member): PlateOverview {
    const { data } = JSON.parse(plateOverviewJson(this.deps, member, requestedDate, viewed, this.deps.clock.now())) as { data: PlateOverview };
    return data;
  }

  /**
   * Adds an item. The same task or goal already on that day is answered as a duplicate; a day at the
   * user's limit refuses with PLATE_CAPACITY_EXCEEDED unless `override_limit` is true.
   */
  add(member: MemberRow, input: AddPlateItem): { item: PlateItemRow; duplicate: boolean } {
    const { db, plate, tasks, goals, projects, sessions, clock } = this.deps;
    const user = this.user(member);
    const date = input.plate_date ?? localDate(clock.now(), user.timezone ?? 'UTC');
    const entityId = input.entity_type === 'note' ? null : input.entity_id ?? null;
    const task = input.entity_type === 'task' && entityId ? found(tasks.find(member.workspace_id, entityId), 'Task') : null;
    const goal = input.entity_type === 'goal' && entityId ? found(goals.find(member.workspace_id, entityId), 'Goal') : null;
    // This server keeps no suggestions or calendar events, so no such id can belong to the caller's workspace.
    if (entityId && (input.entity_type === 'suggestion' || input.entity_type === 'calendar_event')) throw notFound(ENTITY_NAMES[input.entity_type]);
    if (input.linked_session_id && !sessions.find(member.workspace_id, input.linked_session_id)) throw notFound('Session');
    if (input.goal_id && !goals.find(member.workspace_id, input.goal_id)) throw notFound('Goal');
    if (input.project_id && !projects.find(member.workspace_id, input.project_id)) throw notFound('Project');
    if (input.parent_plate_item_id && !plate.findOwn(member.actor_id, input.parent_plate_item_id)) throw notFound('Plate item');
    const title = (input.title ?? task?.title ?? goal?.title ?? '').trim();
    if (title.length < 1 || title.length > 500) throw badRequest('Title must be 1–500 characters');
    const now = isoAt(clock.now());
    return db.transaction(() => {
      if (entityId) {
        const existing = plate.findSameEntity(member.actor_id, date, input.entity_type, entityId);
        if (existing) return { item: existing, duplicate: true };
      }
      // A past item copied forward once answers its earlier copy on that day.
      if (input.parent_plate_item_id) {
        const copy = plate.findCopyOf(member.actor_id, input.parent_plate_item_id, date);
        if (copy) return { item: copy, duplicate: true };
      }
      this.checkCapacity(member, user, date, input.override_limit === true);
      const weight = input.weight_min ?? task?.estimated_duration_min ?? null;
      const item = plate.insert(
        {
          workspace_id: member.workspace_id,
          actor_id: member.actor_id,
          plate_date: date,
          title,
          entity_type: input.entity_type,
          entity_id: entityId,
          source: input.source ?? 'manual',
          weight_min: weight ?? DEFAULT_WEIGHT_MIN,
          original_weight_min: weight ?? DEFAULT_WEIGHT_MIN,
          weight_source: weight === null ? 'default' : 'estimate',
          linked_task_id: task?.task_id ?? null,
          linked_session_id: input.linked_session_id ?? null,
          parent_plate_item_id: input.parent_plate_item_id ?? null,
          goal_id: input.goal_id ?? task?.goal_id ?? goal?.goal_id ?? null,
          project_id: input.project_id ?? task?.project_id ?? null,
          visibility: input.visibility ?? 'normal',
          description: input.description ?? null,
        },
        plate.nextPosition(member.actor_id, date),
        now,
      );
      if (input.parent_plate_item_id) plate.update(input.parent_plate_item_id, { brought_forward_to: date }, now);
      this.deps.audit.created(member, item, now);
      return { item, duplicate: false };
    })();
  }

  update(member: MemberRow, plateItemId: string, patch: PlateItemPatch): PlateItemRow {
    const { db, plate, tasks, clock } = this.deps;
    const item = found(plate.findOwn(member.actor_id, plateItemId), 'Plate item');
    if (patch.linked_task_id && !tasks.find(member.workspace_id, patch.linked_task_id)) throw notFound('Task');
    if (patch.goal_id && !this.deps.goals.find(member.workspace_id, patch.goal_id)) throw notFound('Goal');
    if (patch.project_id && !this.deps.projects.find(member.workspace_id, patch.project_id)) throw notFound('Project');
    const title = patch.title?.trim();
    if (title !== undefined && (title.length < 1 || title.length > 500)) throw badRequest('Title must be 1–500 characters');
    const now = isoAt(clock.now());
    const changes: PlateItemChanges = {
      title,
      position: patch.position,
      linked_task_id: patch.linked_task_id,
      visibility: patch.visibility,
      description: patch.description,
      weight_min: patch.weight_min,
      goal_id: patch.goal_id,
      project_id: patch.project_id,
      auto_resume: patch.auto_resume === undefined ? undefined : patch.auto_resume ? 1 : 0,
    };
    if (patch.status !== undefined && patch.status !== item.status) {
      changes.status = patch.status;
      changes.completed_at = patch.status === 'done' ? now : null;
    }
    db.transaction(() => {
      if (patch.plate_date !== undefined && patch.plate_date !== item.plate_date) {
        this.checkCapacity(member, this.user(member), patch.plate_date, patch.override_limit === true);
        changes.plate_date = patch.plate_date;
        changes.position = patch.position ?? plate.nextPosition(member.actor_id, patch.plate_date);
        if (patch.plate_date > item.plate_date) changes.pushed_count = item.pushed_count + 1;
      }
      plate.update(item.plate_item_id, changes, now);
      const sent = Object.keys(changes).filter((field) => changes[field as keyof PlateItemChanges] !== undefined);
      this.deps.audit.updated(member, item, plate.findOwn(member.actor_id, plateItemId)!, sent, now);
    })();
    return plate.findOwn(member.actor_id, plateItemId)!;
  }

  remove(member: MemberRow, plateItemId: string): void {
    const item = found(this.deps.plate.findOwn(member.actor_id, plateItemId), 'Plate item');
    const now = isoAt(this.deps.clock.now());
    this.deps.db.transaction(() => {
      this.deps.plate.remove(member.actor_id, plateItemId);
      this.deps.audit.deleted(member, item, now);
    })();
  }

  private checkCapacity(member: MemberRow, user: UserRow, date: string, override: boolean): void {
    if (override) return;
    const count = this.deps.plate.countOnDay(member.actor_id, date);
    if (count >= user.plate_capacity) {
      throw new ApiError(409, 'PLATE_CAPACITY_EXCEEDED', `Your plate for ${date} already holds ${count} items (limit ${user.plate_capacity}).`);
    }
  }
}
