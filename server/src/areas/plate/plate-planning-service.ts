import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { badRequest, found } from '../../infra/errors.js';
import { addDays, localDate } from '../../infra/local-time.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { PlatePlanningRepository } from './plate-planning-repository.js';
import type { PlateItemRow, PlateRepository } from './plate-repository.js';
import { MOVE_HORIZON_DAYS, proposeReorganization } from './reorganize-proposal.js';
import { plateItemRecord } from './plate-item-record.js';
import type { PlateService } from './plate-service.js';

export interface PlatePlanningDeps {
  db: Db;
  clock: Clock;
  plate: PlateRepository;
  planning: PlatePlanningRepository;
  plateService: PlateService;
}

export interface ReorganizeApply {
  order: string[];
  moves: { plate_item_id: string; to_date: string }[];
}

/** Planning across days and people: carry-forward, reorganizing today, and handing items to teammates. */
export class PlatePlanningService {
  constructor(private readonly deps: PlatePlanningDeps) {}

  /** Moves the unfinished items of the last `days` days to today; an item already on today is only marked. */
  carryForward(member: MemberRow, days: number): { moved_count: number } {
    const { db, plate, planning, plateService, clock } = this.deps;
    const today = plateService.today(member);
    const now = isoAt(clock.now());
    return db.transaction(() => {
      let moved = 0;
      for (const unfinished of planning.unfinishedBetween(member.actor_id, addDays(today, -days), today)) {
        const item = plate.findOwn(member.actor_id, unfinished.plate_item_id)!;
        if (planning.findEquivalent(member.actor_id, today, item)) {
          plate.update(item.plate_item_id, { brought_forward_to: today }, now);
          continue;
        }
        plate.update(
          item.plate_item_id,
          { plate_date: today, position: plate.nextPosition(member.actor_id, today), pushed_count: item.pushed_count + 1 },
          now,
        );
        moved += 1;
      }
      return { moved_count: moved };
    })();
  }

  proposal(member: MemberRow) {
    const { plateService, planning, clock } = this.deps;
    const overview = plateService.overview(member, undefined);
    const today = overview.date;
    const items = overview.today;
    const proposal = proposeReorganization({
      items,
      today,
      nowMs: clock.now(),
      availableMin: overview.capacity.available_min,
      plateCapacity: overview.capacity.plate_capacity,
      laterDayCounts: planning.dayCounts(member.actor_id, today, addDays(today, MOVE_HORIZON_DAYS)),
      addDays,
    });
    return proposal;
  }

  /**
   * Applies a reviewed proposal: today's order, then the moves. A move whose item has since been finished,
   * removed or moved off today is skipped and reported, so nothing changed meanwhile is overwritten.
   */
  apply(member: MemberRow, input: ReorganizeApply) {
    const { db, plate, plateService, clock } = this.deps;
    const today = plateService.today(member);
    const now = isoAt(clock.now());
    for (const move of input.moves) {
      if (move.to_date <= today) throw badRequest('Moves go to a later day than today');
    }
    return db.transaction(() => {
      const isTodayActive = (item: PlateItemRow | null): item is PlateItemRow => item !== null && item.plate_date === today && item.status === 'active';
      input.order.forEach((id, position) => {
        const item = plate.findOwn(member.actor_id, id);
        if (isTodayActive(item) && item.position !== position) plate.update(id, { position }, now);
      });
      const skipped: string[] = [];
      let moved = 0;
      for (const move of input.moves) {
        const item = plate.findOwn(member.actor_id, move.plate_item_id);
        if (!isTodayActive(item)) {
          skipped.push(move.plate_item_id);
          continue;
        }
        plate.update(
          item.plate_item_id,
          { plate_date: move.to_date, position: plate.nextPosition(member.actor_id, move.to_date), pushed_count: item.pushed_count + 1 },
          now,
        );
        moved += 1;
      }
      return { moved_count: moved, skipped_move_ids: skipped };
    })();
  }

  /**
   * Sends (moves) or clones (a linked copy) one of the caller's items to a teammate's plate for their today.
   * When the teammate already has the same thing active that day the answer is `duplicate`: a send then only
   * takes the item off the caller's plate, a clone changes nothing.
   */
  transfer(member: MemberRow, plateItemId: string, mode: 'send' | 'clone', recipientActorId: string) {
    const { db, plate, planning, clock } = this.deps;
    const item = found(plate.findOwn(member.actor_id, plateItemId), 'Plate item');
    if (recipientActorId === member.actor_id) throw badRequest('Pick a teammate other than yourself');
    const recipient = found(planning.recipient(member.workspace_id, recipientActorId), 'Teammate');
    const date = localDate(clock.now(), recipient.timezone ?? 'UTC');
    const now = isoAt(clock.now());
    return db.transaction(() => {
      const duplicateId = planning.findEquivalent(recipient.actor_id, date, item);
      let plateItemIdThere = duplicateId;
      if (mode === 'send') {
        if (duplicateId) plate.remove(member.actor_id, item.plate_item_id);
        else {
          plate.update(item.plate_item_id, { actor_id: recipient.actor_id, plate_date: date, position: plate.nextPosition(recipient.actor_id, date) }, now);
          plateItemIdThere = item.plate_item_id;
        }
      } else if (!duplicateId) {
        plateItemIdThere = this.insertCopy(item, recipient.actor_id, date, now).plate_item_id;
      }
      return { ok: true, mode, recipient_actor_id: recipient.actor_id, recipient_name: recipient.display_name, duplicate: duplicateId !== null, plate_item_id: plateItemIdThere };
    })();
  }

  /** Puts a new note on a teammate's plate for their today or a given day. */
  assign(member: MemberRow, input: { assignee_id: string; title: string; plate_date?: string }) {
    const { plate, planning, clock, db } = this.deps;
    const recipient = found(planning.recipient(member.workspace_id, input.assignee_id), 'Teammate');
    const title = input.title.trim();
    if (title.length < 1 || title.length > 500) throw badRequest('Title must be 1–500 characters');
    const date = input.plate_date ?? localDate(clock.now(), recipient.timezone ?? 'UTC');
    const now = isoAt(clock.now());
    return db.transaction(() => {
      const existing = planning.findEquivalent(recipient.actor_id, date, { title, entity_type: 'note', entity_id: null });
      if (existing) return { duplicate: true, item: plateItemRecord(plate.findOwn(recipient.actor_id, existing)!, recipient.actor_id !== member.actor_id) };
      const item = plate.insert(
        {
          workspace_id: member.workspace_id, actor_id: recipient.actor_id, plate_date: date, title, entity_type: 'note', entity_id: null,
          source: 'manual', weight_min: 30, original_weight_min: 30, weight_source: 'default', linked_task_id: null, linked_session_id: null,
          parent_plate_item_id: null, goal_id: null, project_id: null, visibility: 'normal', description: null,
        },
        plate.nextPosition(recipient.actor_id, date),
        now,
      );
      return { duplicate: false, item: plateItemRecord(item) };
    })();
  }

  private insertCopy(item: PlateItemRow, actorId: string, date: string, now: string) {
    return this.deps.plate.insert(
      {
        workspace_id: item.workspace_id, actor_id: actorId, plate_date: date, title: item.title, entity_type: item.entity_type,
        entity_id: item.entity_id, source: item.source, weight_min: item.weight_min, original_weight_min: item.original_weight_min,
        weight_source: item.weight_source, linked_task_id: item.linked_task_id, linked_session_id: null,
        parent_plate_item_id: item.plate_item_id, goal_id: item.goal_id, project_id: item.project_id, visibility: item.visibility,
        description: item.description,
      },
      this.deps.plate.nextPosition(actorId, date),
      now,
    );
  }
}
