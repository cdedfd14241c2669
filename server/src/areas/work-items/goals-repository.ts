import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';
import type { TaskSummary } from './goal-health.js';

export type GoalStatus = 'active' | 'completed' | 'cancelled';

export interface GoalRow {
  goal_id: string;
  workspace_id: string;
  title: string;
  description: string | null;
  description_content_type: 'plain' | 'markdown';
  parent_goal_id: string | null;
  status: GoalStatus;
  health: 'on_track' | 'at_risk' | 'off_track';
  target_date: string | null;
  due_date: string | null;
  weekly_budget_hours: number | null;
  mode: 'simple' | 'okr';
  achievement_type: 'percentage' | 'boolean' | 'metric' | 'auto_children';
  progress_pct: number | null;
  metric_start: number | null;
  metric_target: number | null;
  metric_current: number | null;
  default_work_mode: 'planned' | 'reactive';
  closed_at: string | null;
  archived_at: string | null;
  created_by_actor_id: string;
  created_at: string;
  updated_at: string;
}

export const GOAL_EDITABLE = [
  'title', 'description', 'description_content_type', 'parent_goal_id', 'status', 'health', 'target_date', 'due_date',
  'weekly_budget_hours', 'mode', 'achievement_type', 'progress_pct', 'metric_start', 'metric_target', 'metric_current', 'default_work_mode',
] as const;
export type GoalChanges = Partial<Record<(typeof GOAL_EDITABLE)[number], string | number | null>>;

export interface KeyResultRow {
  key_result_id: string;
  goal_id: string;
  title: string;
  measurement_type: string;
  start_value: number | null;
  current_value: number | null;
  target_value: number | null;
  unit: string | null;
  boolean_done: number;
  position: number;
}

export const KEY_RESULT_EDITABLE = ['title', 'measurement_type', 'start_value', 'current_value', 'target_value', 'unit', 'boolean_done'] as const;
export type KeyResultChanges = Partial<Record<(typeof KEY_RESULT_EDITABLE)[number], string | number | boolean | null>>;

/** What a merge moves (or, in a dry run, would move) to the kept goal. */
export interface MergeCounts {
  sub_goals: number;
  sessions: number;
  tasks: number;
  plate_items: number;
  key_results: number;
  project_links: number;
  new_assignees: number;
  team_assignments: number;
  session_templates: number;
}

class DryRunRollback extends Error {}

const LIVE = 'archived_at IS NULL';

export class GoalsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      insert: db.prepare(
        'INSERT INTO goals (goal_id, workspace_id, title, parent_goal_id, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
      ),
      find: db.prepare(`SELECT * FROM goals WHERE workspace_id = ? AND goal_id = ? AND ${LIVE}`),
      list: db.prepare(`SELECT * FROM goals WHERE workspace_id = ? AND ${LIVE} ORDER BY created_at, title`),
      listByStatus: db.prepare(`SELECT * FROM goals WHERE workspace_id = ? AND status = ? AND ${LIVE} ORDER BY created_at, title`),
      listByProject: db.prepare(
        `SELECT g.* FROM goals g JOIN goal_projects gp ON gp.goal_id = g.goal_id WHERE g.workspace_id = ? AND gp.project_id = ? AND g.${LIVE} ORDER BY g.created_at`,
      ),
      listByTeam: db.prepare(
        `SELECT g.* FROM goals g JOIN goal_teams gt ON gt.goal_id = g.goal_id WHERE g.workspace_id = ? AND gt.team_id = ? AND g.${LIVE} ORDER BY g.created_at`,
      ),
      keyResultsInWorkspace: db.prepare(
        `SELECT k.* FROM key_results k JOIN goals g ON g.goal_id = k.goal_id WHERE g.workspace_id = ? AND g.${LIVE} ORDER BY k.goal_id, k.position`,
      ),
      keyResults: db.prepare('SELECT * FROM key_results WHERE goal_id = ? ORDER BY position'),
      findKeyResult: db.prepare('SELECT k.* FROM key_results k JOIN goals g ON g.goal_id = k.goal_id WHERE g.workspace_id = ? AND k.key_result_id = ?'),
      insertKeyResult: db.prepare(
        'INSERT INTO key_results (key_result_id, goal_id, title, measurement_type, start_value, current_value, target_value, unit, boolean_done, position, created_at) ' +
          'VALUES (@id, @goalId, @title, @measurement_type, @start_value, @current_value, @target_value, @unit, @boolean_done, ' +
          '(SELECT COALESCE(MAX(position), -1) + 1 FROM key_results WHERE goal_id = @goalId), @now)',
      ),
      deleteKeyResult: db.prepare('DELETE FROM key_results WHERE key_result_id = ?'),
      positionKeyResult: db.prepare('UPDATE key_results SET position = ? WHERE key_result_id = ? AND goal_id = ?'),
      projectsOf: db.prepare(
        'SELECT p.project_id, p.name, p.color FROM goal_projects gp JOIN projects p ON p.project_id = gp.project_id WHERE gp.goal_id = ? ORDER BY gp.created_at',
      ),
      linkProject: db.prepare('INSERT OR IGNORE INTO goal_projects (goal_id, project_id, created_at) VALUES (?, ?, ?)'),
      unlinkProject: db.prepare('DELETE FROM goal_projects WHERE goal_id = ? AND project_id = ?'),
      teamsOf: db.prepare('SELECT t.team_id, t.name FROM goal_teams gt JOIN teams t ON t.team_id = gt.team_id WHERE gt.goal_id = ? ORDER BY t.name'),
      assignTeam: db.prepare('INSERT OR IGNORE INTO goal_teams (goal_id, team_id) VALUES (?, ?)'),
      unassignTeam: db.prepare('DELETE FROM goal_teams WHERE goal_id = ? AND team_id = ?'),
      assigneesOf: db.prepare(
        'SELECT ga.actor_id, u.display_name FROM goal_assignees ga JOIN members m ON m.actor_id = ga.actor_id JOIN users u ON u.user_id = m.user_id ' +
          'WHERE ga.goal_id = ? ORDER BY u.display_name',
      ),
      addAssignee: db.prepare('INSERT OR IGNORE INTO goal_assignees (goal_id, actor_id) VALUES (?, ?)'),
      remove: db.prepare('DELETE FROM goals WHERE workspace_id = ? AND goal_id = ?'),
      orphanChildren: db.prepare('UPDATE goals SET parent_goal_id = NULL, updated_at = ? WHERE workspace_id = ? AND parent_goal_id = ?'),
      detachSessions: db.prepare('UPDATE sessions SET goal_id = NULL WHERE workspace_id = ? AND goal_id = ?'),
      detachPlate: db.prepare('UPDATE plate_items SET goal_id = NULL WHERE workspace_id = ? AND goal_id = ?'),
      detachTasks: db.prepare('UPDATE tasks SET goal_id = NULL WHERE workspace_id = ? AND goal_id = ?'),
      moveChildren: db.prepare('UPDATE goals SET parent_goal_id = ?, updated_at = ? WHERE workspace_id = ? AND parent_goal_id = ? AND archived_at IS NULL'),
      moveSessions: db.prepare('UPDATE sessions SET goal_id = ? WHERE workspace_id = ? AND goal_id = ?'),
      moveTasks: db.prepare('UPDATE tasks SET goal_id = ? WHERE workspace_id = ? AND goal_id = ?'),
      movePlate: db.prepare('UPDATE plate_items SET goal_id = ?, entity_id = CASE WHEN entity_type = \'goal\' THEN ? ELSE entity_id END WHERE workspace_id = ? AND (goal_id = ? OR (entity_type = \'goal\' AND entity_id = ?))'),
      moveKeyResults: db.prepare(
        'UPDATE key_results SET goal_id = @target, position = position + (SELECT COALESCE(MAX(position), -1) + 1 FROM key_results WHERE goal_id = @target) WHERE goal_id = @source',
      ),
      moveProjectLinks: db.prepare(
        'INSERT OR IGNORE INTO goal_projects (goal_id, project_id, created_at) SELECT ?, project_id, created_at FROM goal_projects WHERE goal_id = ?',
      ),
      moveAssignees: db.prepare('INSERT OR IGNORE INTO goal_assignees (goal_id, actor_id) SELECT ?, actor_id FROM goal_assignees WHERE goal_id = ?'),
      moveTeams: db.prepare('INSERT OR IGNORE INTO goal_teams (goal_id, team_id) SELECT ?, team_id FROM goal_teams WHERE goal_id = ?'),
      taskSummary: db.prepare(
        "SELECT COUNT(*) AS total, COALESCE(SUM(status = 'done'), 0) AS done, COALESCE(SUM(status = 'in_progress'), 0) AS in_progress, " +
          "COALESCE(SUM(status = 'pending'), 0) AS pending, COALESCE(SUM(status = 'cancelled'), 0) AS cancelled, " +
          'COALESCE(SUM(estimated_duration_min), 0) AS estimated_min FROM tasks WHERE workspace_id = ? AND goal_id = ?',
      ),
      minutesLogged: db
        .prepare(
          'SELECT COALESCE(SUM(s.actual_duration_min), 0) FROM sessions s WHERE s.workspace_id = @workspaceId AND ' +
            '(s.goal_id = @goalId OR s.task_id IN (SELECT task_id FROM tasks WHERE workspace_id = @workspaceId AND goal_id = @goalId))',
        )
        .pluck(),
      archive: db.prepare('UPDATE goals SET archived_at = ?, merged_into_goal_id = ?, updated_at = ? WHERE goal_id = ?'),
    };
  }

  create(workspaceId: string, actorId: string, title: string, parentGoalId: string | null, now: string): GoalRow {
    const goalId = newId('gol');
    this.db.transaction(() => {
      this.stmt.insert.run(goalId, workspaceId, title, parentGoalId, actorId, now, now);
      this.stmt.addAssignee.run(goalId, actorId);
    })();
    return this.find(workspaceId, goalId)!;
  }

  find(workspaceId: string, goalId: string): GoalRow | null {
    return (this.stmt.find.get(workspaceId, goalId) as GoalRow | undefined) ?? null;
  }

  list(workspaceId: string, status: GoalStatus | null): GoalRow[] {
    return (status ? this.stmt.listByStatus.all(workspaceId, status) : this.stmt.list.all(workspaceId)) as GoalRow[];
  }

  listByProject(workspaceId: string, projectId: string): GoalRow[] {
    return this.stmt.listByProject.all(workspaceId, projectId) as GoalRow[];
  }

  /** The goals assigned to a team of the workspace. */
  listByTeam(workspaceId: string, teamId: string): GoalRow[] {
    return this.stmt.listByTeam.all(workspaceId, teamId) as GoalRow[];
  }

  update(workspaceId: string, goalId: string, changes: GoalChanges, now: string): GoalRow | null {
    const names = GOAL_EDITABLE.filter((name) => name in changes);
    if (names.length > 0) {
      const assignments = names.map((name) => `${name} = @${name}`);
      if ('status' in changes) assignments.push("closed_at = CASE WHEN @status = 'active' THEN NULL ELSE COALESCE(closed_at, @now) END");
      const values = { ...Object.fromEntries(names.map((name) => [name, changes[name]])), workspaceId, goalId, now };
      // Column names come from the fixed editable list; values are bound.
      this.db.prepare(`UPDATE goals SET ${assignments.join(', ')}, updated_at = @now WHERE workspace_id = @workspaceId AND goal_id = @goalId`).run(values);
    }
    return this.find(workspaceId, goalId);
  }

  /** Deletes a goal: its tasks, sessions and plate items lose the reference; its sub-goals become top-level. */
  delete(workspaceId: string, goalId: string, now: string): void {
    this.db.transaction(() => {
      this.stmt.orphanChildren.run(now, workspaceId, goalId);
      this.stmt.detachSessions.run(workspaceId, goalId);
      this.stmt.detachPlate.run(workspaceId, goalId);
      this.stmt.detachTasks.run(workspaceId, goalId);
      this.stmt.remove.run(workspaceId, goalId);
    })();
  }

  /** Moves everything attached to the sources onto the target and archives the sources; a dry run only counts. */
  merge(workspaceId: string, targetId: string, sourceIds: string[], dryRun: boolean, now: string): MergeCounts {
    const counts: MergeCounts = {
      sub_goals: 0, sessions: 0, tasks: 0, plate_items: 0, key_results: 0, project_links: 0, new_assignees: 0, team_assignments: 0, session_templates: 0,
    };
    const run = this.db.transaction(() => {
      for (const sourceId of sourceIds) {
        counts.sub_goals += this.stmt.moveChildren.run(targetId, now, workspaceId, sourceId).changes;
        counts.sessions += this.stmt.moveSessions.run(targetId, workspaceId, sourceId).changes;
        counts.tasks += this.stmt.moveTasks.run(targetId, workspaceId, sourceId).changes;
        counts.plate_items += this.stmt.movePlate.run(targetId, targetId, workspaceId, sourceId, sourceId).changes;
        counts.key_results += this.stmt.moveKeyResults.run({ target: targetId, source: sourceId }).changes;
        counts.project_links += this.stmt.moveProjectLinks.run(targetId, sourceId).changes;
        counts.new_assignees += this.stmt.moveAssignees.run(targetId, sourceId).changes;
        counts.team_assignments += this.stmt.moveTeams.run(targetId, sourceId).changes;
        this.stmt.archive.run(now, targetId, now, sourceId);
      }
      if (dryRun) throw new DryRunRollback();
    });
    try {
      run();
    } catch (error) {
      if (!(error instanceof DryRunRollback)) throw error;
    }
    return counts;
  }

  taskSummary(workspaceId: string, goalId: string): TaskSummary {
    return this.stmt.taskSummary.get(workspaceId, goalId) as TaskSummary;
  }

  minutesLogged(workspaceId: string, goalId: string): number {
    return this.stmt.minutesLogged.get({ workspaceId, goalId }) as number;
  }

  keyResultsByGoal(workspaceId: string): Map<string, KeyResultRow[]> {
    const byGoal = new Map<string, KeyResultRow[]>();
    for (const row of this.stmt.keyResultsInWorkspace.all(workspaceId) as KeyResultRow[]) {
      byGoal.set(row.goal_id, [...(byGoal.get(row.goal_id) ?? []), row]);
    }
    return byGoal;
  }

  keyResults(goalId: string): KeyResultRow[] {
    return this.stmt.keyResults.all(goalId) as KeyResultRow[];
  }

  findKeyResult(workspaceId: string, keyResultId: string): KeyResultRow | null {
    return (this.stmt.findKeyResult.get(workspaceId, keyResultId) as KeyResultRow | undefined) ?? null;
  }

  addKeyResult(goalId: string, values: KeyResultChanges & { title: string; measurement_type: string }, now: string): KeyResultRow {
    const id = newId('kr');
    this.stmt.insertKeyResult.run({
      id, goalId, now,
      title: values.title,
      measurement_type: values.measurement_type,
      start_value: values.start_value ?? null,
      current_value: values.current_value ?? null,
      target_value: values.target_value ?? null,
      unit: values.unit ?? null,
      boolean_done: values.boolean_done ? 1 : 0,
    });
    return this.keyResults(goalId).find((row) => row.key_result_id === id)!;
  }

  updateKeyResult(keyResultId: string, changes: KeyResultChanges): void {
    const names = KEY_RESULT_EDITABLE.filter((name) => name in changes);
    if (names.length === 0) return;
    const values: Record<string, unknown> = Object.fromEntries(names.map((name) => [name, changes[name]]));
    if ('boolean_done' in values) values.boolean_done = values.boolean_done ? 1 : 0;
    // Column names come from the fixed editable list; values are bound.
    this.db.prepare(`UPDATE key_results SET ${names.map((name) => `${name} = @${name}`).join(', ')} WHERE key_result_id = @id`).run({ ...values, id: keyResultId });
  }

  deleteKeyResult(keyResultId: string): void {
    this.stmt.deleteKeyResult.run(keyResultId);
  }

  reorderKeyResults(goalId: string, keyResultIds: string[]): void {
    this.db.transaction(() => keyResultIds.forEach((id, position) => this.stmt.positionKeyResult.run(position, id, goalId)))();
  }

  projectsOf(goalId: string): { project_id: string; name: string; color: string | null }[] {
    return this.stmt.projectsOf.all(goalId) as { project_id: string; name: string; color: string | null }[];
  }

  linkProject(goalId: string, projectId: string, now: string): void {
    this.stmt.linkProject.run(goalId, projectId, now);
  }

  unlinkProject(goalId: string, projectId: string): void {
    this.stmt.unlinkProject.run(goalId, projectId);
  }

  teamsOf(goalId: string): { team_id: string; name: string }[] {
    return this.stmt.teamsOf.all(goalId) as { team_id: string; name: string }[];
  }

  /** Assigns the team to the goal; false when it already was. */
  assignTeam(goalId: string, teamId: string): boolean {
    return this.stmt.assignTeam.run(goalId, teamId).changes === 1;
  }

  unassignTeam(goalId: string, teamId: string): void {
    this.stmt.unassignTeam.run(goalId, teamId);
  }

  assigneesOf(goalId: string): { actor_id: string; display_name: string }[] {
    return this.stmt.assigneesOf.all(goalId) as { actor_id: string; display_name: string }[];
  }
}
