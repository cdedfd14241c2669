import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';
import { PLATE_RECORD_JSON } from './plate-item-record.js';

export type EntityType = 'note' | 'task' | 'goal' | 'suggestion' | 'calendar_event';

export interface PlateItemRow {
  plate_item_id: string;
  workspace_id: string;
  actor_id: string;
  plate_date: string;
  title: string;
  status: 'active' | 'done';
  position: number;
  entity_type: EntityType;
  entity_id: string | null;
  source: string;
  weight_min: number | null;
  original_weight_min: number | null;
  weight_source: string | null;
  linked_task_id: string | null;
  linked_session_id: string | null;
  parent_plate_item_id: string | null;
  auto_resume: number;
  goal_id: string | null;
  project_id: string | null;
  visibility: 'normal' | 'busy';
  description: string | null;
  pushed_count: number;
  parked_by_session_id: string | null;
  parked_resumes_at: string | null;
  event_starts_at: string | null;
  event_ends_at: string | null;
  brought_forward_to: string | null;
  completed_at: string | null;
  created_at: string;
  updated_at: string;
  // Joined for the record:
  linked_task_title: string | null;
  goal_title: string | null;
  project_name: string | null;
  has_live_session: number;
  worked_min: number;
}

export interface NewPlateItem {
  workspace_id: string;
  actor_id: string;
  plate_date: string;
  title: string;
  entity_type: EntityType;
  entity_id: string | null;
  source: string;
  weight_min: number | null;
  original_weight_min: number | null;
  weight_source: string | null;
  linked_task_id: string | null;
  linked_session_id: string | null;
  parent_plate_item_id: string | null;
  goal_id: string | null;
  project_id: string | null;
  visibility: 'normal' | 'busy';
  description: string | null;
}

/** Columns an edit may set; the list is fixed so names never come from input. */
const EDITABLE = [
  'title', 'status', 'position', 'plate_date', 'auto_resume', 'linked_task_id', 'visibility', 'description', 'weight_min',
  'completed_at', 'pushed_count', 'linked_session_id', 'brought_forward_to', 'actor_id', 'goal_id', 'project_id',
] as const;
export type PlateItemChanges = Partial<Pick<PlateItemRow, (typeof EDITABLE)[number]>>;

const JOINED = `
  FROM plate_items p
  LEFT JOIN tasks t ON t.task_id = p.linked_task_id
  LEFT JOIN goals g ON g.goal_id = p.goal_id
  LEFT JOIN projects pr ON pr.project_id = p.project_id`;

const SELECT_ITEM = `
  SELECT p.*,
    t.title AS linked_task_title,
    g.title AS goal_title,
    pr.name AS project_name,
    EXISTS (SELECT 1 FROM sessions s WHERE s.plate_item_id = p.plate_item_id AND s.state IN ('active', 'paused')) AS has_live_session,
    COALESCE((SELECT SUM(s.actual_duration_min) FROM sessions s WHERE s.plate_item_id = p.plate_item_id), 0) AS worked_min${JOINED}`;

/** The items' records as JSON text, with their day: lists answer them without a JavaScript object per item. */
const SELECT_RECORD = `SELECT p.plate_date, ${PLATE_RECORD_JSON}${JOINED}`;

/** The most items one read of a day or a range of days answers. */
export const LIST_LIMIT = 500;

export class PlateRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      findOwn: db.prepare(`${SELECT_ITEM} WHERE p.actor_id = ? AND p.plate_item_id = ?`),
      records: db
        .prepare(
          `${SELECT_RECORD} WHERE p.actor_id = @actorId AND p.plate_date >= @from AND p.plate_date <= @to ORDER BY p.plate_date, p.position, p.created_at LIMIT ${LIST_LIMIT}`,
        )
        .raw(),
      countOnDay: db.prepare('SELECT COUNT(*) FROM plate_items WHERE actor_id = ? AND plate_date = ?').pluck(),
      nextPosition: db.prepare('SELECT COALESCE(MAX(position) + 1, 0) FROM plate_items WHERE actor_id = ? AND plate_date = ?').pluck(),
      sameEntity: db.prepare(
        `${SELECT_ITEM} WHERE p.actor_id = ? AND p.plate_date = ? AND p.entity_type = ? AND p.entity_id = ? LIMIT 1`,
      ),
      pendingDates: db
        .prepare("SELECT DISTINCT plate_date FROM plate_items WHERE actor_id = ? AND plate_date < ? AND status = 'active' ORDER BY plate_date DESC LIMIT 30")
        .pluck(),
      copyOf: db.prepare(`${SELECT_ITEM} WHERE p.actor_id = ? AND p.parent_plate_item_id = ? AND p.plate_date = ? LIMIT 1`),
      linkSession: db.prepare('UPDATE plate_items SET linked_session_id = ?, updated_at = ? WHERE plate_item_id = ?'),
      remove: db.prepare('DELETE FROM plate_items WHERE actor_id = ? AND plate_item_id = ?'),
    };
  }

  insert(item: NewPlateItem, position: number, now: string): PlateItemRow {
    const row = { ...item, plate_item_id: newId('pli'), position, created_at: now, updated_at: now };
    const columns = Object.keys(row);
    // Column names are this function's own keys; values are bound parameters.
    this.db.prepare(`INSERT INTO plate_items (${columns.join(', ')}) VALUES (${columns.map((c) => `@${c}`).join(', ')})`).run(row);
    return this.findOwn(item.actor_id, row.plate_item_id)!;
  }

  findOwn(actorId: string, plateItemId: string): PlateItemRow | null {
    return (this.stmt.findOwn.get(actorId, plateItemId) as PlateItemRow | undefined) ?? null;
  }

  /**
   * The records of the items of the days from one date to another, both included, at most LIST_LIMIT of them, each
   * with its day; private items are masked when `masking` (the plate is a teammate's).
   */
  recordsBetween(actorId: string, fromDate: string, toDate: string, masking: boolean): [date: string, json: string][] {
    return this.stmt.records.all({ actorId, from: fromDate, to: toDate, masking: masking ? 1 : 0 }) as [string, string][];
  }

  countOnDay(actorId: string, date: string): number {
    return this.stmt.countOnDay.get(actorId, date) as number;
  }

  nextPosition(actorId: string, date: string): number {
    return this.stmt.nextPosition.get(actorId, date) as number;
  }

  findSameEntity(actorId: string, date: string, entityType: EntityType, entityId: string): PlateItemRow | null {
    return (this.stmt.sameEntity.get(actorId, date, entityType, entityId) as PlateItemRow | undefined) ?? null;
  }

  /** Past days that still hold unfinished items, newest first. */
  pendingDatesBefore(actorId: string, date: string): string[] {
    return this.stmt.pendingDates.all(actorId, date) as string[];
  }

  /** The copy of a past item made on the given day, if any. */
  findCopyOf(actorId: string, parentId: string, date: string): PlateItemRow | null {
    return (this.stmt.copyOf.get(actorId, parentId, date) as PlateItemRow | undefined) ?? null;
  }

  update(plateItemId: string, changes: PlateItemChanges, now: string): void {
    const keys = EDITABLE.filter((key) => changes[key] !== undefined);
    if (keys.length === 0) return;
    this.db
      .prepare(`UPDATE plate_items SET ${keys.map((key) => `${key} = @${key}`).join(', ')}, updated_at = @now WHERE plate_item_id = @plateItemId`)
      .run({ ...Object.fromEntries(keys.map((key) => [key, changes[key]])), now, plateItemId });
  }

  linkSession(plateItemId: string, sessionId: string, now: string): void {
    this.stmt.linkSession.run(sessionId, now, plateItemId);
  }

  remove(actorId: string, plateItemId: string): boolean {
    return this.stmt.remove.run(actorId, plateItemId).changes === 1;
  }
}
