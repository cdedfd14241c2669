import type { Db } from '../../infra/database.js';

export interface UnfinishedItem {
  plate_item_id: string;
  plate_date: string;
  entity_type: string;
  entity_id: string | null;
  pushed_count: number;
}

export interface Recipient {
  actor_id: string;
  workspace_id: string;
  display_name: string;
  timezone: string | null;
}

/** The queries of day planning that span several items or people: carry-forward, hand-overs, duplicates. */
export class PlatePlanningRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      unfinishedBetween: db.prepare(
        `SELECT plate_item_id, plate_date, entity_type, entity_id, pushed_count FROM plate_items
         WHERE actor_id = ? AND status = 'active' AND plate_date >= ? AND plate_date < ? AND brought_forward_to IS NULL
         ORDER BY plate_date, position`,
      ),
      activeWithTitle: db.prepare(
        "SELECT plate_item_id FROM plate_items WHERE actor_id = ? AND plate_date = ? AND status = 'active' AND lower(title) = lower(?) LIMIT 1",
      ),
      activeWithEntity: db.prepare(
        "SELECT plate_item_id FROM plate_items WHERE actor_id = ? AND plate_date = ? AND status = 'active' AND entity_type = ? AND entity_id = ? LIMIT 1",
      ),
      recipient: db.prepare(
        `SELECT m.actor_id, m.workspace_id, u.display_name, u.timezone FROM members m JOIN users u ON u.user_id = m.user_id
         WHERE m.actor_id = ? AND m.workspace_id = ? AND m.is_active = 1`,
      ),
      countsFrom: db.prepare('SELECT plate_date, COUNT(*) AS count FROM plate_items WHERE actor_id = ? AND plate_date > ? AND plate_date <= ? GROUP BY plate_date'),
    };
  }

  /** Active items of the days from `fromDate` up to (not including) `beforeDate` not yet copied forward. */
  unfinishedBetween(actorId: string, fromDate: string, beforeDate: string): UnfinishedItem[] {
    return this.stmt.unfinishedBetween.all(actorId, fromDate, beforeDate) as UnfinishedItem[];
  }

  /** An active item of that day that stands for the same thing: the same task or goal, else the same title. */
  findEquivalent(actorId: string, date: string, item: { title: string; entity_type: string; entity_id: string | null }): string | null {
    const byEntity = item.entity_id
      ? (this.stmt.activeWithEntity.get(actorId, date, item.entity_type, item.entity_id) as { plate_item_id: string } | undefined)
      : undefined;
    const match = byEntity ?? (this.stmt.activeWithTitle.get(actorId, date, item.title) as { plate_item_id: string } | undefined);
    return match?.plate_item_id ?? null;
  }

  /** An active member of the workspace with the name and time zone their plate is kept in. */
  recipient(workspaceId: string, actorId: string): Recipient | null {
    return (this.stmt.recipient.get(actorId, workspaceId) as Recipient | undefined) ?? null;
  }

  /** Item counts of the days after `afterDate` up to `toDate`. */
  dayCounts(actorId: string, afterDate: string, toDate: string): Map<string, number> {
    const rows = this.stmt.countsFrom.all(actorId, afterDate, toDate) as { plate_date: string; count: number }[];
    return new Map(rows.map((row) => [row.plate_date, row.count]));
  }
}
