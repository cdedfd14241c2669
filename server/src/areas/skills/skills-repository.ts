import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';
import { cleanSkillName, skillNameKey } from './skill-names.js';

export type SkillLevel = 'learning' | 'working' | 'proficient';
export type SkillRelation = 'required' | 'helpful' | 'to_learn';
export type NeedingEntity = 'task' | 'project';

export interface SkillRow {
  skill_id: string;
  workspace_id: string;
  name: string;
  category: string | null;
  archived_at: string | null;
  created_at: string;
}

export interface CatalogueRow extends SkillRow {
  people_count: number;
  needed_count: number;
}

export interface MemberSkillRow {
  skill_id: string;
  name: string;
  category: string | null;
  level: SkillLevel | null;
  note: string | null;
}

export interface NeededSkillRow {
  skill_id: string;
  name: string;
  category: string | null;
  relation: SkillRelation | null;
  note: string | null;
}

/** Upper bound on the active names read for similarity checks; a vocabulary is far smaller in practice. */
const NAME_SCAN_LIMIT = 5000;

/** The skill vocabulary of a workspace, members' declared skills and the skills tasks and projects need. */
export class SkillsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      byId: db.prepare('SELECT * FROM skills WHERE workspace_id = ? AND skill_id = ?'),
      byKey: db.prepare('SELECT * FROM skills WHERE workspace_id = ? AND name_key = ?'),
      insert: db.prepare('INSERT INTO skills (skill_id, workspace_id, name, name_key, category, created_at) VALUES (?, ?, ?, ?, ?, ?)'),
      update: db.prepare('UPDATE skills SET name = ?, name_key = ?, category = ?, archived_at = ? WHERE skill_id = ?'),
      remove: db.prepare('DELETE FROM skills WHERE skill_id = ?'),
      catalogue: db.prepare(
        `SELECT s.*, COALESCE(p.people, 0) AS people_count, COALESCE(n.needs, 0) AS needed_count
           FROM skills s
           LEFT JOIN (SELECT ms.skill_id, COUNT(*) AS people FROM member_skills ms
                        JOIN skills k ON k.skill_id = ms.skill_id WHERE k.workspace_id = @workspaceId GROUP BY ms.skill_id) p
             ON p.skill_id = s.skill_id
           LEFT JOIN (SELECT skill_id, COUNT(*) AS needs FROM needed_skills WHERE workspace_id = @workspaceId GROUP BY skill_id) n
             ON n.skill_id = s.skill_id
          WHERE s.workspace_id = @workspaceId AND (@archived = 1 OR s.archived_at IS NULL)
          ORDER BY s.name_key`,
      ),
      activeNames: db.prepare(
        `SELECT skill_id, name, category FROM skills WHERE workspace_id = ? AND archived_at IS NULL ORDER BY name_key LIMIT ${NAME_SCAN_LIMIT}`,
      ),
      memberSkills: db.prepare(
        `SELECT s.skill_id, s.name, s.category, ms.level, ms.note FROM member_skills ms JOIN skills s ON s.skill_id = ms.skill_id
          WHERE ms.actor_id = ? ORDER BY ms.created_at, s.name_key`,
      ),
      memberSkill: db.prepare(
        `SELECT s.skill_id, s.name, s.category, ms.level, ms.note FROM member_skills ms JOIN skills s ON s.skill_id = ms.skill_id
          WHERE ms.actor_id = ? AND ms.skill_id = ?`,
      ),
      addMemberSkill: db.prepare(
        'INSERT INTO member_skills (actor_id, skill_id, level, note, created_at) VALUES (?, ?, ?, ?, ?) ON CONFLICT (actor_id, skill_id) DO NOTHING',
      ),
      updateMemberSkill: db.prepare('UPDATE member_skills SET level = ?, note = ? WHERE actor_id = ? AND skill_id = ?'),
      removeMemberSkill: db.prepare('DELETE FROM member_skills WHERE actor_id = ? AND skill_id = ?'),
      needs: db.prepare(
        `SELECT s.skill_id, s.name, s.category, n.relation, n.note FROM needed_skills n JOIN skills s ON s.skill_id = n.skill_id
          WHERE n.entity_type = ? AND n.entity_id = ? ORDER BY n.created_at, s.name_key`,
      ),
      need: db.prepare(
        `SELECT s.skill_id, s.name, s.category, n.relation, n.note FROM needed_skills n JOIN skills s ON s.skill_id = n.skill_id
          WHERE n.entity_type = ? AND n.entity_id = ? AND n.skill_id = ?`,
      ),
      addNeed: db.prepare(
        `INSERT INTO needed_skills (workspace_id, entity_type, entity_id, skill_id, created_at) VALUES (?, ?, ?, ?, ?)
         ON CONFLICT (entity_type, entity_id, skill_id) DO NOTHING`,
      ),
      updateNeed: db.prepare('UPDATE needed_skills SET relation = ?, note = ? WHERE entity_type = ? AND entity_id = ? AND skill_id = ?'),
      removeNeed: db.prepare('DELETE FROM needed_skills WHERE entity_type = ? AND entity_id = ? AND skill_id = ?'),
      // Merging keeps what the target already has: a member's own level, a need's own relation and note.
      moveMemberSkills: db.prepare(
        `INSERT INTO member_skills (actor_id, skill_id, level, note, created_at)
           SELECT actor_id, @into, level, note, created_at FROM member_skills WHERE skill_id = @from
         ON CONFLICT (actor_id, skill_id) DO NOTHING`,
      ),
      moveNeeds: db.prepare(
        `INSERT INTO needed_skills (workspace_id, entity_type, entity_id, skill_id, relation, note, created_at)
           SELECT workspace_id, entity_type, entity_id, @into, relation, note, created_at FROM needed_skills WHERE skill_id = @from
         ON CONFLICT (entity_type, entity_id, skill_id) DO NOTHING`,
      ),
    };
  }

  find(workspaceId: string, skillId: string): SkillRow | null {
    return (this.stmt.byId.get(workspaceId, skillId) as SkillRow | undefined) ?? null;
  }

  findByName(workspaceId: string, name: string): SkillRow | null {
    return (this.stmt.byKey.get(workspaceId, skillNameKey(name)) as SkillRow | undefined) ?? null;
  }

  /** The skill of that name (whatever its case), created when the workspace has none yet. */
  findOrCreate(workspaceId: string, name: string, now: string): SkillRow {
    const existing = this.findByName(workspaceId, name);
    if (existing) return existing;
    return this.create(workspaceId, name, null, now);
  }

  create(workspaceId: string, name: string, category: string | null, now: string): SkillRow {
    const skillId = newId('skl');
    this.stmt.insert.run(skillId, workspaceId, cleanSkillName(name), skillNameKey(name), category, now);
    return this.find(workspaceId, skillId)!;
  }

  update(skill: SkillRow, changes: { name: string; category: string | null; archived_at: string | null }): void {
    this.stmt.update.run(cleanSkillName(changes.name), skillNameKey(changes.name), changes.category, changes.archived_at, skill.skill_id);
  }

  catalogue(workspaceId: string, includeArchived: boolean): CatalogueRow[] {
    return this.stmt.catalogue.all({ workspaceId, archived: includeArchived ? 1 : 0 }) as CatalogueRow[];
  }

  activeNames(workspaceId: string): Pick<SkillRow, 'skill_id' | 'name' | 'category'>[] {
    return this.stmt.activeNames.all(workspaceId) as Pick<SkillRow, 'skill_id' | 'name' | 'category'>[];
  }

  /** Moves every member's and every need's use of `from` onto `into`, then drops `from`. */
  merge(fromId: string, intoId: string): void {
    this.db.transaction(() => {
      this.stmt.moveMemberSkills.run({ from: fromId, into: intoId });
      this.stmt.moveNeeds.run({ from: fromId, into: intoId });
      this.stmt.remove.run(fromId);
    })();
  }

  memberSkills(actorId: string): MemberSkillRow[] {
    return this.stmt.memberSkills.all(actorId) as MemberSkillRow[];
  }

  memberSkill(actorId: string, skillId: string): MemberSkillRow | null {
    return (this.stmt.memberSkill.get(actorId, skillId) as MemberSkillRow | undefined) ?? null;
  }

  addMemberSkill(actorId: string, skillId: string, level: SkillLevel | null, note: string | null, now: string): void {
    this.stmt.addMemberSkill.run(actorId, skillId, level, note, now);
  }

  updateMemberSkill(actorId: string, skillId: string, level: SkillLevel | null, note: string | null): void {
    this.stmt.updateMemberSkill.run(level, note, actorId, skillId);
  }

  removeMemberSkill(actorId: string, skillId: string): boolean {
    return this.stmt.removeMemberSkill.run(actorId, skillId).changes === 1;
  }

  needs(entityType: NeedingEntity, entityId: string): NeededSkillRow[] {
    return this.stmt.needs.all(entityType, entityId) as NeededSkillRow[];
  }

  need(entityType: NeedingEntity, entityId: string, skillId: string): NeededSkillRow | null {
    return (this.stmt.need.get(entityType, entityId, skillId) as NeededSkillRow | undefined) ?? null;
  }

  addNeed(workspaceId: string, entityType: NeedingEntity, entityId: string, skillId: string, now: string): void {
    this.stmt.addNeed.run(workspaceId, entityType, entityId, skillId, now);
  }

  updateNeed(entityType: NeedingEntity, entityId: string, skillId: string, relation: SkillRelation | null, note: string | null): void {
    this.stmt.updateNeed.run(relation, note, entityType, entityId, skillId);
  }

  removeNeed(entityType: NeedingEntity, entityId: string, skillId: string): boolean {
    return this.stmt.removeNeed.run(entityType, entityId, skillId).changes === 1;
  }
}
