import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import { badRequest, conflict, found } from '../../infra/errors.js';
import type { EntityDirectory } from '../entity-blocks/entity-directory.js';
import { requireManager } from '../workspaces/workspace-service.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import { cleanSkillName, compactSkillKey, duplicateCandidates, similarSkills } from './skill-names.js';
import type { NeedingEntity, SkillLevel, SkillRelation, SkillRow, SkillsRepository } from './skills-repository.js';

export interface SkillsServiceDeps {
  clock: Clock;
  skills: SkillsRepository;
  directory: EntityDirectory;
}

export interface SkillChanges {
  name?: string;
  category?: string | null;
  archived?: boolean;
}

const SIMILAR_LIMIT = 10;

function requireName(name: string): string {
  const cleaned = cleanSkillName(name);
  if (!cleaned) throw badRequest('Type a skill name');
  return cleaned;
}

const cleanNote = (note: string | null | undefined) => (note?.trim() ? note.trim() : null);

export function skillRecord(skill: SkillRow) {
  return { skill_id: skill.skill_id, name: skill.name, category: skill.category, archived: skill.archived_at !== null, created_at: skill.created_at };
}

/**
 * Skills: the workspace vocabulary (kept by owners and admins), the skills each member declares with a
 * self-declared level (only they edit their own), and the skills a task or project needs (any member).
 */
export class SkillsService {
  constructor(private readonly deps: SkillsServiceDeps) {}

  private now(): string {
    return isoAt(this.deps.clock.now());
  }

  private skillOf(member: MemberRow, skillId: string): SkillRow {
    return found(this.deps.skills.find(member.workspace_id, skillId), 'Skill');
  }

  catalogue(member: MemberRow, includeArchived: boolean) {
    return this.deps.skills.catalogue(member.workspace_id, includeArchived).map((row) => ({
      ...skillRecord(row),
      people_count: row.people_count,
      needed_count: row.needed_count,
    }));
  }

  similar(member: MemberRow, typed: string) {
    return similarSkills(this.deps.skills.activeNames(member.workspace_id), typed, SIMILAR_LIMIT);
  }

  create(member: MemberRow, name: string, category: string | null) {
    requireManager(member);
    const cleaned = requireName(name);
    if (this.deps.skills.findByName(member.workspace_id, cleaned)) throw conflict('SKILL_EXISTS', `There is already a skill named "${cleaned}"`);
    return skillRecord(this.deps.skills.create(member.workspace_id, cleaned, cleanNote(category), this.now()));
  }

  update(member: MemberRow, skillId: string, changes: SkillChanges) {
    requireManager(member);
    const skill = this.skillOf(member, skillId);
    const name = changes.name === undefined ? skill.name : requireName(changes.name);
    const sameName = this.deps.skills.findByName(member.workspace_id, name);
    if (sameName && sameName.skill_id !== skill.skill_id) {
      throw conflict('SKILL_EXISTS', `There is already a skill named "${sameName.name}" — merge the two instead`);
    }
    const archivedAt = changes.archived === undefined ? skill.archived_at : changes.archived ? (skill.archived_at ?? this.now()) : null;
    this.deps.skills.update(skill, {
      name,
      category: changes.category === undefined ? skill.category : cleanNote(changes.category),
      archived_at: archivedAt,
    });
    return skillRecord(this.skillOf(member, skillId));
  }

  /** Folds one skill into another: people and needs move over, then the first skill is gone. */
  merge(member: MemberRow, skillId: string, intoSkillId: string) {
    requireManager(member);
    if (skillId === intoSkillId) throw badRequest('Choose a different skill to merge into');
    const from = this.skillOf(member, skillId);
    const into = this.skillOf(member, intoSkillId);
    this.deps.skills.merge(from.skill_id, into.skill_id);
    return skillRecord(into);
  }

  mergeCandidates(member: MemberRow) {
    requireManager(member);
    return duplicateCandidates(this.deps.skills.activeNames(member.workspace_id)).map(([first, second]) => ({
      skills: [first, second],
      reason: compactSkillKey(first.name) === compactSkillKey(second.name) ? 'same_letters' : 'one_letter_apart',
    }));
  }

  mySkills(member: MemberRow) {
    return this.deps.skills.memberSkills(member.actor_id);
  }

  addMine(member: MemberRow, name: string, level: SkillLevel | null, note: string | null | undefined) {
    const skill = this.deps.skills.findOrCreate(member.workspace_id, requireName(name), this.now());
    this.deps.skills.addMemberSkill(member.actor_id, skill.skill_id, level, cleanNote(note), this.now());
    return this.deps.skills.memberSkill(member.actor_id, skill.skill_id)!;
  }

  /** Changes only the fields sent. */
  updateMine(member: MemberRow, skillId: string, changes: { level?: SkillLevel | null; note?: string | null }) {
    const current = found(this.deps.skills.memberSkill(member.actor_id, skillId), 'Skill');
    const level = changes.level === undefined ? current.level : changes.level;
    const note = changes.note === undefined ? current.note : cleanNote(changes.note);
    this.deps.skills.updateMemberSkill(member.actor_id, skillId, level, note);
    return this.deps.skills.memberSkill(member.actor_id, skillId)!;
  }

  removeMine(member: MemberRow, skillId: string): void {
    if (!this.deps.skills.removeMemberSkill(member.actor_id, skillId)) found(null, 'Skill');
  }

  private entityOf(member: MemberRow, entityType: NeedingEntity, entityId: string): void {
    found(this.deps.directory.visible(member.workspace_id, member.actor_id, entityType, entityId), entityType === 'task' ? 'Task' : 'Project');
  }

  needs(member: MemberRow, entityType: NeedingEntity, entityId: string) {
    this.entityOf(member, entityType, entityId);
    return this.deps.skills.needs(entityType, entityId);
  }

  addNeed(member: MemberRow, entityType: NeedingEntity, entityId: string, name: string) {
    this.entityOf(member, entityType, entityId);
    const skill = this.deps.skills.findOrCreate(member.workspace_id, requireName(name), this.now());
    this.deps.skills.addNeed(member.workspace_id, entityType, entityId, skill.skill_id, this.now());
    return this.deps.skills.need(entityType, entityId, skill.skill_id)!;
  }

  /** Changes only the fields sent. */
  updateNeed(member: MemberRow, entityType: NeedingEntity, entityId: string, skillId: string, changes: { relation?: SkillRelation | null; note?: string | null }) {
    this.entityOf(member, entityType, entityId);
    const current = found(this.deps.skills.need(entityType, entityId, skillId), 'Skill');
    const relation = changes.relation === undefined ? current.relation : changes.relation;
    const note = changes.note === undefined ? current.note : cleanNote(changes.note);
    this.deps.skills.updateNeed(entityType, entityId, skillId, relation, note);
    return this.deps.skills.need(entityType, entityId, skillId)!;
  }

  removeNeed(member: MemberRow, entityType: NeedingEntity, entityId: string, skillId: string): void {
    this.entityOf(member, entityType, entityId);
    if (!this.deps.skills.removeNeed(entityType, entityId, skillId)) found(null, 'Skill');
  }
}
