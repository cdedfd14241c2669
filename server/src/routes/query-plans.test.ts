import Database from 'better-sqlite3';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestApp, type TestApp, type Tokens } from '../test-support/harness.js';

/**
 * Every statement the server prepares while it serves the list and record reads is checked with
 * EXPLAIN QUERY PLAN: a full scan inside a correlated subquery runs once per row of the outer query,
 * which is what freezes the server on a big workspace.
 */
const prepared = new Set<string>();
const originalPrepare = Database.prototype.prepare;

let t: TestApp;
let tokens: Tokens;

beforeAll(async () => {
  Database.prototype.prepare = function prepare(this: Database.Database, source: string) {
    prepared.add(source);
    return originalPrepare.call(this, source);
  } as typeof originalPrepare;
  t = await startTestApp();
  tokens = await t.signIn('plans@example.com');
  const call = (method: 'GET' | 'POST' | 'PATCH', url: string, body?: unknown) => t.call(method, url, { token: tokens.access_token, body });
  const goal = (await call('POST', '/v1/goals', { title: 'Ship' })).json.data;
  const project = (await call('POST', '/v1/projects', { name: 'Website' })).json.data;
  const task = (await call('POST', '/v1/tasks', { title: 'Write copy', goal_id: goal.goal_id, project_id: project.project_id })).json.data;
  const item = (await call('POST', '/v1/plate', { entity_type: 'task', entity_id: task.task_id })).json.data;
  const session = (await call('POST', '/v1/sessions', { intent_text: 'Write copy', task_id: task.task_id, plate_item_id: item.plate_item_id })).json.data;
  await call('POST', `/v1/sessions/${session.session_id}/pause`, {});
  const reads = [
    '/v1/me', '/v1/me/workspaces', '/v1/workspaces/me', '/v1/workspaces/me/settings',
    '/v1/tasks?limit=20&status=pending,in_progress&sort=recent', '/v1/tasks?sort=title', '/v1/tasks?sort=created_at&status=all',
    '/v1/sessions?state=active&limit=1', '/v1/sessions?state=paused&limit=1', '/v1/sessions', `/v1/sessions/${session.session_id}`,
    '/v1/plate', `/v1/plate?actor_id=${tokens.actor_id}&local_date=2026-03-09`,
    '/v1/goals', '/v1/goals?status=active', '/v1/projects', '/v1/projects?archived=false',
    '/v1/goals?tree=true', `/v1/goals?project_id=${project.project_id}`, `/v1/goals/${goal.goal_id}`, `/v1/goals/${goal.goal_id}/health`,
    `/v1/goals/${goal.goal_id}/key-results`, `/v1/goals/${goal.goal_id}/projects`, `/v1/projects/${project.project_id}`,
    `/v1/projects/${project.project_id}/health`, `/v1/tasks?goal_id=${goal.goal_id}`, `/v1/tasks?project_id=${project.project_id}&limit=500`,
    '/v1/tasks?sort=project&dir=desc&limit=100&offset=100', '/v1/tasks/counts?status=active&group_by=project', '/v1/tasks/counts?group_by=assignee',
    '/v1/tasks/counts?project_id=__none__',
    `/v1/tasks/${task.task_id}`, `/v1/tasks/${task.task_id}/relationships`, '/v1/relationships/tasks',
    `/v1/audit-log?entity_type=task&entity_id=${task.task_id}&limit=20`, '/v1/teams', '/v1/team/members', '/v1/team/activity', '/v1/clients',
    '/v1/tags?q=a', '/v1/mentions?filter=unread', `/v1/projects?client_id=${project.project_id}`,
    `/v1/tasks/${task.task_id}/sessions`, `/v1/projects/${project.project_id}/sessions`,
  ];
  for (const url of reads) expect((await call('GET', url)).status, url).toBe(200);
  await call('POST', `/v1/sessions/${session.session_id}/close`, {});
  t.app.services.purgeExpired();
});

afterAll(async () => {
  Database.prototype.prepare = originalPrepare;
  await t.close();
});

interface PlanRow {
  id: number;
  parent: number;
  detail: string;
}

/** Binds every parameter to null: the plan does not depend on the values. */
function planOf(sql: string): PlanRow[] {
  const named = [...new Set([...sql.matchAll(/[@:$]([A-Za-z_]\w*)/g)].map((match) => match[1]!))];
  const statement = t.app.services.db.prepare(`EXPLAIN QUERY PLAN ${sql}`);
  if (named.length > 0) return statement.all(Object.fromEntries(named.map((name) => [name, null]))) as PlanRow[];
  const positional = (sql.match(/\?/g) ?? []).length;
  return statement.all(...Array<null>(positional).fill(null)) as PlanRow[];
}

/** The SCAN steps that run inside a correlated subquery, with the subquery that holds them. */
function scansInCorrelatedSubqueries(plan: PlanRow[]): string[] {
  const byId = new Map(plan.map((row) => [row.id, row]));
  const found: string[] = [];
  for (const row of plan) {
    if (!/^SCAN /.test(row.detail)) continue;
    for (let parent = byId.get(row.parent); parent; parent = byId.get(parent.parent)) {
      if (/CORRELATED/.test(parent.detail)) {
        found.push(`${row.detail} inside ${parent.detail}`);
        break;
      }
    }
  }
  return found;
}

describe('query plans', () => {
  it('saw the reads it is meant to check', () => {
    const sources = [...prepared].join('\n');
    for (const table of ['tasks', 'sessions', 'plate_items', 'goals', 'projects']) expect(sources).toContain(`FROM ${table}`);
  });

  it('never scans a table inside a correlated subquery', () => {
    const problems: string[] = [];
    for (const sql of prepared) {
      if (!/^\s*(SELECT|WITH|UPDATE|DELETE)\b/i.test(sql)) continue;
      for (const scan of scansInCorrelatedSubqueries(planOf(sql))) problems.push(`${scan}\n    in: ${sql.replace(/\s+/g, ' ').trim()}`);
    }
    expect(problems).toEqual([]);
  });

  it('looks subtasks up by parent even when the statistics say nearly no task has one', () => {
    const db = t.app.services.db;
    // What ANALYZE records for a workspace of 10,000 tasks without subtasks.
    db.exec('ANALYZE');
    db.prepare("DELETE FROM sqlite_stat1 WHERE tbl = 'tasks'").run();
    const stat = db.prepare("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('tasks', ?, ?)");
    for (const [index, figures] of [['tasks_subtasks_by_parent', '0 0 0'], ['tasks_by_workspace', '10000 10000 2500 1'], ['tasks_by_human_number', '10000 10000 1'], ['sqlite_autoindex_tasks_1', '10000 1']]) {
      stat.run(index, figures);
    }
    db.exec('ANALYZE sqlite_schema');
    const subtasksOfEach = [...prepared].find((sql) => sql.includes('FROM json_each(?) AS parent'))!;
    expect(planOf(subtasksOfEach).map((row) => row.detail).join('\n')).toContain('tasks_subtasks_by_parent');
    db.exec('DELETE FROM sqlite_stat1');
    db.exec('ANALYZE sqlite_schema');
  });
});

