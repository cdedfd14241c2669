import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callerOf, type TestApp, type Tokens } from '../../../test-support/harness.js';
import { startWithOwnerMemberOutsider } from '../../../test-support/members.js';
import { insertSession } from '../../../test-support/session-rows.js';

let t: TestApp;
let owner: Tokens;
let mate: Tokens;
let outsider: Tokens;
let taskId: string;
let projectId: string;
const iso = (offsetMin: number) => new Date(t.clock.now() + offsetMin * 60_000).toISOString();
const as = (who: Tokens) => callerOf(t, who);

beforeAll(async () => {
  ({ t, owner, member: mate, outsider } = await startWithOwnerMemberOutsider('item-sessions'));
  projectId = (await as(owner).post('/projects', { name: 'Website' })).json.data.project_id;
  taskId = (await as(owner).post('/tasks', { title: 'Write copy', project_id: projectId })).json.data.task_id;
  const seed = (who: Tokens, intent: string, visibility: string, startMin: number, taskOf: string | null = taskId) =>
    insertSession(t.app.services.db, {
      actor_id: who.actor_id, workspace_id: owner.workspace_id, intent_text: intent, visibility, task_id: taskOf, project_id: projectId,
      started_at: iso(startMin), closed_at: iso(startMin + 30),
    });
  seed(owner, 'Outline the copy', 'normal', -300);
  seed(mate, 'Draft the hero text', 'normal', -200);
  seed(mate, 'Salary talk prep', 'busy', -100);
  seed(mate, 'Project kickoff', 'normal', -50, null);
  // Elsewhere: the outsider's own workspace never shows here.
  insertSession(t.app.services.db, { actor_id: outsider.actor_id, workspace_id: outsider.workspace_id, intent_text: 'Foreign', task_id: taskId, started_at: iso(-10) });
});
afterAll(() => t.close());

type Shown = { actor_id: string; intent_text: string | null; session_id: string | null; masked: boolean; is_own_session: boolean; duration_min: number; display_name: string };

describe('GET /tasks/:id/sessions and /projects/:id/sessions', () => {
  it("lists everyone's sessions on the task newest first, a teammate's private one reduced to who and when", async () => {
    const shown = (await as(owner).get(`/tasks/${taskId}/sessions`)).json.data as Shown[];
    expect(shown.map((row) => [row.actor_id, row.intent_text, row.masked, row.is_own_session])).toEqual([
      [mate.actor_id, null, true, false],
      [mate.actor_id, 'Draft the hero text', false, false],
      [owner.actor_id, 'Outline the copy', false, true],
    ]);
    expect(shown[0]).toMatchObject({ session_id: null, duration_min: 30, display_name: 'Item Sessions Member' });
    expect(JSON.stringify(shown)).not.toContain('Salary');
    // Its owner sees their private session in full.
    const own = (await as(mate).get(`/tasks/${taskId}/sessions`)).json.data as Shown[];
    expect(own[0]).toMatchObject({ intent_text: 'Salary talk prep', masked: false, is_own_session: true });
  });

  it('lists the project\'s sessions the same way and keeps to the limit', async () => {
    const shown = (await as(owner).get(`/projects/${projectId}/sessions?limit=2`)).json.data as Shown[];
    expect(shown.map((row) => [row.intent_text, row.masked])).toEqual([['Project kickoff', false], [null, true]]);
  });

  it('hides teammates\' intents and links when the workspace shares no session details', async () => {
    await as(owner).patch('/workspaces/me/settings', { show_session_in_activity: false });
    try {
      const shown = (await as(owner).get(`/tasks/${taskId}/sessions`)).json.data as Shown[];
      expect(shown.map((row) => [row.intent_text, row.session_id === null])).toEqual([[null, true], [null, true], ['Outline the copy', false]]);
    } finally {
      await as(owner).patch('/workspaces/me/settings', { show_session_in_activity: true });
    }
  });

  it('answers 404 for a task or project of another workspace', async () => {
    for (const path of [`/tasks/${taskId}/sessions`, `/projects/${projectId}/sessions`]) {
      const answer = await as(outsider).get(path);
      expect([answer.status, answer.json.error.code]).toEqual([404, 'NOT_FOUND']);
    }
  });

  it('reads through the task and project indexes without sorting', () => {
    const db = t.app.services.db;
    for (const column of ['task_id', 'project_id']) {
      const plan = db
        .prepare(`EXPLAIN QUERY PLAN SELECT s.session_id FROM sessions s WHERE s.${column} = ? AND s.workspace_id = ? AND s.archived_at IS NULL ORDER BY s.started_at DESC LIMIT 10`)
        .all('x', 'y') as { detail: string }[];
      const details = plan.map((row) => row.detail).join('\n');
      expect(details).toContain(`sessions_by_${column.replace('_id', '')}_start`);
      expect(details).not.toContain('TEMP B-TREE');
    }
  });
});
