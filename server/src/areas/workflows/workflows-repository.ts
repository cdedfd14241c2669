import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';
import type { StatusCategory } from './workflow-templates.js';

export interface StatusRow {
  status_id: string;
  team_id: string;
  name: string;
  category: StatusCategory;
  color: string;
  is_default: number;
  position: number;
  task_count: number;
}

export interface WorkTypeRow {
  work_type_id: string;
  team_id: string;
  name: string;
  icon: string;
  color: string;
  is_default: number;
  position: number;
  task_count: number;
}

export interface FieldRow {
  field_key: string;
  position: number;
  is_pinned: number;
  is_required: number;
}

export interface NewStatus {
  name: string;
  category: StatusCategory;
  color: string;
  is_default?: boolean;
}

export interface NewWorkType {
  name: string;
  icon: string;
  color: string;
  is_default?: boolean;
}

/** A team's workflow statuses, its work types and their fields; every SQL statement of the area. */
export class WorkflowsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      statuses: db.prepare(
        `SELECT w.status_id, w.team_id, w.name, w.category, w.color, w.is_default, w.position, COUNT(t.task_id) AS task_count
         FROM workflow_statuses w LEFT JOIN tasks t ON t.workflow_status_id = w.status_id
         WHERE w.team_id = ? GROUP BY w.status_id ORDER BY w.position`,
      ),
      insertStatus: db.prepare(
        `INSERT INTO workflow_statuses (status_id, team_id, name, category, color, is_default, position, created_at)
         VALUES (?, ?, ?, ?, ?, ?, (SELECT COALESCE(MAX(position), -1) + 1 FROM workflow_statuses WHERE team_id = ?), ?)`,
      ),
      renameStatus: db.prepare('UPDATE workflow_statuses SET name = ?, category = ? WHERE status_id = ?'),
      clearDefaultStatus: db.prepare('UPDATE workflow_statuses SET is_default = 0 WHERE team_id = ?'),
      setDefaultStatus: db.prepare('UPDATE workflow_statuses SET is_default = 1 WHERE status_id = ?'),
      deleteStatus: db.prepare('DELETE FROM workflow_statuses WHERE status_id = ?'),
      deleteStatuses: db.prepare('DELETE FROM workflow_statuses WHERE team_id = ?'),
      moveTasks: db.prepare('UPDATE tasks SET workflow_status_id = ?, updated_at = ? WHERE workflow_status_id = ?'),
      unassignTeamStatuses: db.prepare(
        'UPDATE tasks SET workflow_status_id = NULL, updated_at = ? WHERE workflow_status_id IN (SELECT status_id FROM workflow_statuses WHERE team_id = ?)',
      ),
      workTypes: db.prepare(
        `SELECT w.work_type_id, w.team_id, w.name, w.icon, w.color, w.is_default, w.position, COUNT(t.task_id) AS task_count
         FROM work_types w LEFT JOIN tasks t ON t.work_type_id = w.work_type_id
         WHERE w.team_id = ? GROUP BY w.work_type_id ORDER BY w.position`,
      ),
      insertWorkType: db.prepare(
        `INSERT INTO work_types (work_type_id, team_id, name, icon, color, is_default, position, created_at)
         VALUES (?, ?, ?, ?, ?, ?, (SELECT COALESCE(MAX(position), -1) + 1 FROM work_types WHERE team_id = ?), ?)`,
      ),
      clearDefaultType: db.prepare('UPDATE work_types SET is_default = 0 WHERE team_id = ?'),
      setDefaultType: db.prepare('UPDATE work_types SET is_default = 1 WHERE work_type_id = ?'),
      deleteType: db.prepare('DELETE FROM work_types WHERE work_type_id = ?'),
      deleteTypes: db.prepare('DELETE FROM work_types WHERE team_id = ?'),
      moveTypeTasks: db.prepare('UPDATE tasks SET work_type_id = ?, updated_at = ? WHERE work_type_id = ?'),
      unassignTeamTypes: db.prepare(
        'UPDATE tasks SET work_type_id = NULL, updated_at = ? WHERE work_type_id IN (SELECT work_type_id FROM work_types WHERE team_id = ?)',
      ),
      fields: db.prepare('SELECT field_key, position, is_pinned, is_required FROM work_type_fields WHERE work_type_id = ? ORDER BY position'),
      addField: db.prepare(
        `INSERT OR IGNORE INTO work_type_fields (work_type_id, field_key, position, is_pinned, is_required)
         VALUES (?, ?, (SELECT COALESCE(MAX(position), -1) + 1 FROM work_type_fields WHERE work_type_id = ?), ?, ?)`,
      ),
      removeField: db.prepare('DELETE FROM work_type_fields WHERE work_type_id = ? AND field_key = ?'),
    };
  }

  transaction<T>(work: () => T): T {
    return this.db.transaction(work)();
  }

  statuses(teamId: string): StatusRow[] {
    return this.stmt.statuses.all(teamId) as StatusRow[];
  }

  /** Adds a status at the end; the first status of a team, or one marked so, becomes the default. */
  addStatus(teamId: string, status: NewStatus, now: string): string {
    const statusId = newId('wfs');
    const isDefault = status.is_default === true || this.statuses(teamId).length === 0;
    if (isDefault) this.stmt.clearDefaultStatus.run(teamId);
    this.stmt.insertStatus.run(statusId, teamId, status.name, status.category, status.color, isDefault ? 1 : 0, teamId, now);
    return statusId;
  }

  renameStatus(statusId: string, name: string, category: StatusCategory): void {
    this.stmt.renameStatus.run(name, category, statusId);
  }

  makeDefaultStatus(teamId: string, statusId: string): void {
    this.stmt.clearDefaultStatus.run(teamId);
    this.stmt.setDefaultStatus.run(statusId);
  }

  /** Deletes a status, moving its tasks to `moveTo` (null leaves them without one). */
  deleteStatus(statusId: string, moveTo: string | null, now: string): void {
    this.stmt.moveTasks.run(moveTo, now, statusId);
    this.stmt.deleteStatus.run(statusId);
  }

  /** Drops every status of the team; its tasks are left without a workflow status. */
  clearStatuses(teamId: string, now: string): void {
    this.stmt.unassignTeamStatuses.run(now, teamId);
    this.stmt.deleteStatuses.run(teamId);
  }

  workTypes(teamId: string): WorkTypeRow[] {
    return this.stmt.workTypes.all(teamId) as WorkTypeRow[];
  }

  addWorkType(teamId: string, type: NewWorkType, now: string): string {
    const workTypeId = newId('wkt');
    if (type.is_default) this.stmt.clearDefaultType.run(teamId);
    this.stmt.insertWorkType.run(workTypeId, teamId, type.name, type.icon, type.color, type.is_default ? 1 : 0, teamId, now);
    return workTypeId;
  }

  makeDefaultWorkType(teamId: string, workTypeId: string): void {
    this.stmt.clearDefaultType.run(teamId);
    this.stmt.setDefaultType.run(workTypeId);
  }

  deleteWorkType(workTypeId: string, moveTo: string | null, now: string): void {
    this.stmt.moveTypeTasks.run(moveTo, now, workTypeId);
    this.stmt.deleteType.run(workTypeId);
  }

  clearWorkTypes(teamId: string, now: string): void {
    this.stmt.unassignTeamTypes.run(now, teamId);
    this.stmt.deleteTypes.run(teamId);
  }

  fields(workTypeId: string): FieldRow[] {
    return this.stmt.fields.all(workTypeId) as FieldRow[];
  }

  addField(workTypeId: string, fieldKey: string, pinned: boolean, required: boolean): void {
    this.stmt.addField.run(workTypeId, fieldKey, workTypeId, pinned ? 1 : 0, required ? 1 : 0);
  }

  removeField(workTypeId: string, fieldKey: string): boolean {
    return this.stmt.removeField.run(workTypeId, fieldKey).changes === 1;
  }
}
