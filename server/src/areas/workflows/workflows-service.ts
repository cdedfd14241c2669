import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import { ApiError, badRequest, forbidden, found, notFound } from '../../infra/errors.js';
import type { TeamsRepository } from '../teams/teams-repository.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import {
  FIELD_LIBRARY, PINNED_FIELDS, REQUIRED_FIELDS, type StatusCategory, WORK_TYPE_TEMPLATES, WORKFLOW_TEMPLATES,
} from './workflow-templates.js';
import type { TypeField } from './task-field-values.js';
import type { NewStatus, NewWorkType, StatusRow, WorkflowsRepository, WorkTypeRow } from './workflows-repository.js';

const isManager = (member: MemberRow) => member.role === 'owner' || member.role === 'admin';
const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? '' : 's'}`;

/**
 * A team's workflow statuses and work types. Reading is for every member; changes are for owners and admins.
 * Deleting a status or type that tasks use needs `confirm`; its tasks then move to the list's default.
 */
export class WorkflowsService {
  constructor(private readonly deps: { clock: Clock; teams: TeamsRepository; workflows: WorkflowsRepository }) {}

  statuses(member: MemberRow, teamId: string) {
    this.team(member, teamId);
    return this.deps.workflows.statuses(teamId).map(statusRecord);
  }

  addStatus(member: MemberRow, teamId: string, status: NewStatus) {
    this.manage(member, teamId);
    const name = this.name(status.name);
    const statusId = this.deps.workflows.addStatus(teamId, { ...status, name }, this.now());
    return this.statuses(member, teamId).find((row) => row.status_id === statusId)!;
  }

  changeStatus(member: MemberRow, teamId: string, statusId: string, change: { name?: string; category?: StatusCategory; is_default?: boolean }) {
    this.manage(member, teamId);
    const status = this.status(teamId, statusId);
    const { workflows } = this.deps;
    workflows.transaction(() => {
      if (change.name !== undefined || change.category !== undefined) {
        workflows.renameStatus(statusId, change.name === undefined ? status.name : this.name(change.name), change.category ?? status.category);
      }
      if (change.is_default === true) workflows.makeDefaultStatus(teamId, statusId);
    });
    return this.statuses(member, teamId).find((row) => row.status_id === statusId)!;
  }

  deleteStatus(member: MemberRow, teamId: string, statusId: string, confirmed: boolean): { moved_task_count: number } {
    this.manage(member, teamId);
    const status = this.status(teamId, statusId);
    const others = this.deps.workflows.statuses(teamId).filter((row) => row.status_id !== statusId);
    const heir = others.find((row) => row.is_default === 1) ?? others[0] ?? null;
    this.requireConfirmation(status.task_count, confirmed, 'STATUS_IN_USE', 'status', heir?.name ?? null);
    this.deps.workflows.transaction(() => {
      this.deps.workflows.deleteStatus(statusId, heir?.status_id ?? null, this.now());
      if (heir && status.is_default === 1) this.deps.workflows.makeDefaultStatus(teamId, heir.status_id);
    });
    return { moved_task_count: heir ? status.task_count : 0 };
  }

  applyStatusTemplate(member: MemberRow, teamId: string, templateId: string) {
    this.manage(member, teamId);
    const template = found(WORKFLOW_TEMPLATES.find((entry) => entry.template_id === templateId), 'Template');
    const now = this.now();
    this.deps.workflows.transaction(() => {
      this.deps.workflows.clearStatuses(teamId, now);
      for (const status of template.statuses) this.deps.workflows.addStatus(teamId, status, now);
    });
    return this.statuses(member, teamId);
  }

  workTypes(member: MemberRow, teamId: string) {
    this.team(member, teamId);
    return this.deps.workflows.workTypes(teamId).map(workTypeRecord);
  }

  addWorkType(member: MemberRow, teamId: string, type: Partial<NewWorkType> & { name: string }) {
    this.manage(member, teamId);
    const workTypeId = this.deps.workflows.transaction(() =>
      this.deps.workflows.addWorkType(teamId, {
        name: this.name(type.name), icon: type.icon?.trim() || '📋', color: type.color ?? '#6B7280', is_default: type.is_default ?? false,
      }, this.now()),
    );
    return this.workTypes(member, teamId).find((row) => row.work_type_id === workTypeId)!;
  }

  makeDefaultWorkType(member: MemberRow, teamId: string, workTypeId: string) {
    this.manage(member, teamId);
    this.workType(teamId, workTypeId);
    this.deps.workflows.transaction(() => this.deps.workflows.makeDefaultWorkType(teamId, workTypeId));
    return this.workTypes(member, teamId).find((row) => row.work_type_id === workTypeId)!;
  }

  deleteWorkType(member: MemberRow, teamId: string, workTypeId: string, confirmed: boolean): { moved_task_count: number } {
    this.manage(member, teamId);
    const type = this.workType(teamId, workTypeId);
    const others = this.deps.workflows.workTypes(teamId).filter((row) => row.work_type_id !== workTypeId);
    const heir = others.find((row) => row.is_default === 1) ?? others[0] ?? null;
    this.requireConfirmation(type.task_count, confirmed, 'WORK_TYPE_IN_USE', 'work type', heir?.name ?? null);
    this.deps.workflows.transaction(() => {
      this.deps.workflows.deleteWorkType(workTypeId, heir?.work_type_id ?? null, this.now());
      if (heir && type.is_default === 1) this.deps.workflows.makeDefaultWorkType(teamId, heir.work_type_id);
    });
    return { moved_task_count: heir ? type.task_count : 0 };
  }

  applyWorkTypeTemplate(member: MemberRow, teamId: string, templateId: string) {
    this.manage(member, teamId);
    const template = found(WORK_TYPE_TEMPLATES.find((entry) => entry.template_id === templateId), 'Template');
    const now = this.now();
    const { workflows } = this.deps;
    workflows.transaction(() => {
      workflows.clearWorkTypes(teamId, now);
      for (const type of template.types) {
        const workTypeId = workflows.addWorkType(teamId, type, now);
        for (const key of type.fields) workflows.addField(workTypeId, key, PINNED_FIELDS.has(key), REQUIRED_FIELDS.has(key));
      }
    });
    return this.workTypes(member, teamId);
  }

  /** A work type's name and fields, for checking a task's field values (the task route has checked the type). */
  fieldsForTask(workTypeId: string | null): { name: string; fields: TypeField[] } | null {
    const type = workTypeId ? this.deps.teams.findWorkType(workTypeId) : null;
    if (!type) return null;
    return { name: type.name, fields: this.deps.workflows.fields(type.work_type_id).map((row) => ({ field_key: row.field_key, is_required: row.is_required === 1 })) };
  }

  fields(member: MemberRow, teamId: string, workTypeId: string) {
    this.team(member, teamId);
    this.workType(teamId, workTypeId);
    return this.deps.workflows.fields(workTypeId).map((row) => {
      // What a task form needs to draw the field comes from its library entry.
      const library = FIELD_LIBRARY.find((field) => field.key === row.field_key);
      return {
        field_key: row.field_key, position: row.position, is_pinned: row.is_pinned === 1, is_required: row.is_required === 1,
        display_name: library?.display_name ?? row.field_key, field_type: library?.field_type ?? 'text', options: library?.options ?? [],
      };
    });
  }

  enableField(member: MemberRow, teamId: string, workTypeId: string, fieldKey: string) {
    this.manage(member, teamId);
    this.workType(teamId, workTypeId);
    if (!FIELD_LIBRARY.some((field) => field.key === fieldKey)) throw notFound('Field');
    this.deps.workflows.transaction(() => this.deps.workflows.addField(workTypeId, fieldKey, PINNED_FIELDS.has(fieldKey), REQUIRED_FIELDS.has(fieldKey)));
    return this.fields(member, teamId, workTypeId);
  }

  removeField(member: MemberRow, teamId: string, workTypeId: string, fieldKey: string): void {
    this.manage(member, teamId);
    this.workType(teamId, workTypeId);
    if (!this.deps.workflows.removeField(workTypeId, fieldKey)) throw notFound('Field');
  }

  /** The team's status for a task: the one named (it must be the team's), else the team's default. */
  statusForTask(teamId: string, statusId: string | null | undefined): StatusRow | null {
    const statuses = this.deps.workflows.statuses(teamId);
    if (statusId) {
      const status = statuses.find((row) => row.status_id === statusId);
      if (!status) throw badRequest("The workflow status must belong to the task's team");
      return status;
    }
    return statuses.find((row) => row.is_default === 1) ?? null;
  }

  private requireConfirmation(taskCount: number, confirmed: boolean, code: string, what: string, heir: string | null): void {
    if (taskCount === 0 || confirmed) return;
    const where = heir ? `they will move to “${heir}”` : `they will be left without a ${what}`;
    throw new ApiError(409, code, `${plural(taskCount, 'task')} ${taskCount === 1 ? 'uses' : 'use'} this ${what}; ${where}. Confirm to delete it.`);
  }

  private team(member: MemberRow, teamId: string) {
    return found(this.deps.teams.find(member.workspace_id, teamId), 'Team');
  }

  private manage(member: MemberRow, teamId: string): void {
    this.team(member, teamId);
    if (!isManager(member)) throw forbidden("Only owners and admins can change a team's workflow");
  }

  private status(teamId: string, statusId: string): StatusRow {
    return found(this.deps.workflows.statuses(teamId).find((row) => row.status_id === statusId), 'Status');
  }

  private workType(teamId: string, workTypeId: string): WorkTypeRow {
    return found(this.deps.workflows.workTypes(teamId).find((row) => row.work_type_id === workTypeId), 'Work type');
  }

  private name(name: string): string {
    const trimmed = name.trim();
    if (trimmed === '') throw badRequest('Name must not be blank');
    return trimmed;
  }

  private now(): string {
    return isoAt(this.deps.clock.now());
  }
}

function statusRecord(row: StatusRow) {
  return { status_id: row.status_id, name: row.name, category: row.category, color: row.color, is_default: row.is_default === 1, position: row.position, task_count: row.task_count };
}

function workTypeRecord(row: WorkTypeRow) {
  return { work_type_id: row.work_type_id, name: row.name, icon: row.icon, color: row.color, is_default: row.is_default === 1, position: row.position, task_count: row.task_count };
}
