import type { FastifyInstance } from 'fastify';
import { goalHealth } from '../../../areas/work-items/goal-health.js';
import { goalProgress, type GoalProgress } from '../../../areas/work-items/goal-progress.js';
import type { GoalChanges, GoalRow, GoalStatus } from '../../../areas/work-items/goals-repository.js';
import { changedFields } from '../../../areas/audit/audit-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, found, notFound } from '../../../infra/errors.js';
import type { Services } from '../../../services.js';
import { rankedForSession } from '../ranked-for-session.js';
import { body, id, nullableDate, nullableId, nullableInt, nullableStr, oneOf, params, query, str, timestamp } from '../schemas.js';
import { keyResultRoutes } from './key-results.js';
import { goalLinkRoutes } from './links.js';
import { goalMergeRoutes } from './merge.js';

/** The deepest level a goal may sit at (top-level goals are at 0). */
export const MAX_GOAL_DEPTH = 4;

export function goalRecord(goal: GoalRow, progress: GoalProgress, depth: number) {
  const { workspace_id: _workspace, created_by_actor_id: _creator, archived_at: _archived, ...fields } = goal;
  return { ...fields, ...progress, depth };
}

type GoalRecord = ReturnType<typeof goalRecord>;
type GoalNode = GoalRecord & { children: GoalNode[] };

/** Progress and depth of every live goal of the workspace, computed bottom-up once per request. */
export function workspaceGoals(services: Services, workspaceId: string) {
  const all = services.goals.list(workspaceId, null);
  const byId = new Map(all.map((goal) => [goal.goal_id, goal]));
  const children = new Map<string, GoalRow[]>();
  for (const goal of all) {
    if (goal.parent_goal_id && byId.has(goal.parent_goal_id)) children.set(goal.parent_goal_id, [...(children.get(goal.parent_goal_id) ?? []), goal]);
  }
  const keyResults = services.goals.keyResultsByGoal(workspaceId);
  const progress = new Map<string, GoalProgress>();
  const progressOf = (goal: GoalRow, seen: Set<string>): GoalProgress => {
    const known = progress.get(goal.goal_id);
    if (known) return known;
    seen.add(goal.goal_id);
    const childProgress = (children.get(goal.goal_id) ?? []).filter((child) => !seen.has(child.goal_id)).map((child) => progressOf(child, seen).progress_pct);
    const value = goalProgress(goal, keyResults.get(goal.goal_id) ?? [], childProgress);
    progress.set(goal.goal_id, value);
    return value;
  };
  const depthOf = (goal: GoalRow): number => {
    let depth = 0;
    for (let parent = goal.parent_goal_id; parent && byId.has(parent) && depth <= all.length; parent = byId.get(parent)!.parent_goal_id) depth += 1;
    return depth;
  };
  const record = (goal: GoalRow) => goalRecord(goal, progressOf(goal, new Set()), depthOf(goal));
  return { all, byId, children, record, depthOf };
}

/**
 * Nests the listed goals under their parents. A listed goal whose parent is not listed (another status) is
 * shown at the top level, so a match is never hidden by its parent's status.
 */
function tree(records: GoalRecord[]): GoalNode[] {
  const nodes = new Map(records.map((record) => [record.goal_id, { ...record, children: [] as GoalNode[] }]));
  const roots: GoalNode[] = [];
  for (const node of nodes.values()) {
    const parent = node.parent_goal_id ? nodes.get(node.parent_goal_id) : undefined;
    if (parent) parent.children.push(node);
    else roots.push(node);
  }
  const setDepth = (node: GoalNode, depth: number) => {
    node.depth = depth;
    node.children.forEach((child) => setDepth(child, depth + 1));
  };
  roots.forEach((root) => setDepth(root, 0));
  return roots;
}

const patchBody = body({
  title: str(300, 1),
  description: nullableStr(50_000),
  description_content_type: oneOf('plain', 'markdown'),
  parent_goal_id: nullableId,
  status: oneOf('active', 'completed', 'cancelled'),
  health: oneOf('on_track', 'at_risk', 'off_track'),
  target_date: nullableDate,
  due_date: timestamp,
  weekly_budget_hours: { type: ['number', 'null'], minimum: 0, maximum: 168 },
  mode: oneOf('simple', 'okr'),
  achievement_type: oneOf('percentage', 'boolean', 'metric', 'auto_children'),
  progress_pct: nullableInt(0, 100),
  metric_start: { type: ['number', 'null'] },
  metric_target: { type: ['number', 'null'] },
  metric_current: { type: ['number', 'null'] },
  default_work_mode: oneOf('planned', 'reactive'),
});

/** The workspace's goals: tree and lists, one goal in full, edits, health and deletion. */
export default async function goalRoutes(app: FastifyInstance): Promise<void> {
  const { goals, clock, audit, db } = app.services;
  const goalParams = params('id');

  app.get<{ Querystring: { status?: GoalStatus; tree?: 'true' | 'false'; project_id?: string; team_id?: string; ranked_for_session?: string } }>(
    '/goals',
    { schema: { querystring: query({ status: oneOf('active', 'completed', 'cancelled'), tree: oneOf('true', 'false'), project_id: id, team_id: id, ranked_for_session: id }) } },
    async (request) => {
      const { workspace } = membershipOf(request);
      const { status, project_id, team_id } = request.query;
      const context = workspaceGoals(app.services, workspace.workspace_id);
      const chosen = project_id
        ? goals.listByProject(workspace.workspace_id, project_id)
        : team_id
          ? goals.listByTeam(workspace.workspace_id, team_id)
          : context.all;
      const listed = chosen.filter((goal) => !status || goal.status === status);
      const ranked = rankedForSession(request, 'goal', request.query.ranked_for_session, listed, (goal) => goal.goal_id);
      const records = ranked.map(context.record);
      return { data: request.query.tree === 'true' ? tree(records) : records };
    },
  );

  app.post<{ Body: { title: string; parent_goal_id?: string | null } }>(
    '/goals',
    { schema: { body: body({ title: str(300, 1), parent_goal_id: nullableId }, ['title']) } },
    async (request, reply) => {
      const { member, workspace } = membershipOf(request);
      const title = request.body.title.trim();
      if (title === '') throw badRequest('Title must not be blank');
      const parent = request.body.parent_goal_id ?? null;
      if (parent) checkParent(app.services, workspace.workspace_id, null, parent);
      const now = isoAt(clock.now());
      const goal = db.transaction(() => {
        const created = goals.create(workspace.workspace_id, member.actor_id, title, parent, now);
        audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action: 'create', entityType: 'goal', entityId: created.goal_id, changes: { title } }, now);
        return created;
      })();
      reply.status(201);
      return { data: workspaceGoals(app.services, workspace.workspace_id).record(goal) };
    },
  );

  app.get<{ Params: { id: string } }>('/goals/:id', { schema: { params: goalParams } }, async (request) => {
    const { workspace } = membershipOf(request);
    const goal = found(goals.find(workspace.workspace_id, request.params.id), 'Goal');
    return { data: fullGoal(app.services, workspace.workspace_id, goal) };
  });

  app.patch<{ Params: { id: string }; Body: GoalChanges }>('/goals/:id', { schema: { params: goalParams, body: patchBody } }, async (request) => {
    const { member, workspace } = membershipOf(request);
    const goal = found(goals.find(workspace.workspace_id, request.params.id), 'Goal');
    const changes = { ...request.body };
    if (typeof changes.title === 'string') {
      changes.title = changes.title.trim();
      if (changes.title === '') throw badRequest('Title must not be blank');
    }
    if (changes.parent_goal_id) checkParent(app.services, workspace.workspace_id, goal.goal_id, String(changes.parent_goal_id));
    const now = isoAt(clock.now());
    const updated = db.transaction(() => {
      const after = goals.update(workspace.workspace_id, goal.goal_id, changes, now)!;
      const fieldChanges = changedFields(goal, after, Object.keys(changes));
      if (Object.keys(fieldChanges).length > 0) {
        audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action: 'update', entityType: 'goal', entityId: goal.goal_id, changes: fieldChanges }, now);
      }
      return after;
    })();
    tellAssignedTeams(app.services, goal, updated, member.actor_id);
    return { data: fullGoal(app.services, workspace.workspace_id, updated) };
  });

  app.delete<{ Params: { id: string } }>('/goals/:id', { schema: { params: goalParams } }, async (request, reply) => {
    const { member, workspace } = membershipOf(request);
    const goal = found(goals.find(workspace.workspace_id, request.params.id), 'Goal');
    const now = isoAt(clock.now());
    db.transaction(() => {
      goals.delete(workspace.workspace_id, goal.goal_id, now);
      audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action: 'delete', entityType: 'goal', entityId: goal.goal_id, changes: { title: goal.title } }, now);
    })();
    reply.status(204);
  });

  app.get<{ Params: { id: string } }>('/goals/:id/health', { schema: { params: goalParams } }, async (request) => {
    const { workspace } = membershipOf(request);
    const goal = found(goals.find(workspace.workspace_id, request.params.id), 'Goal');
    const summary = goals.taskSummary(workspace.workspace_id, goal.goal_id);
    return { data: goalHealth(goal, summary, goals.minutesLogged(workspace.workspace_id, goal.goal_id), clock.now()) };
  });

  await app.register(keyResultRoutes);
  await app.register(goalLinkRoutes);
  await app.register(goalMergeRoutes);
}

/** Tells the goal's teams when an edit completed it or flagged it at risk. */
function tellAssignedTeams(services: Services, before: GoalRow, after: GoalRow, byActorId: string): void {
  const event = after.status === 'completed' && before.status !== 'completed'
    ? 'team.goal_completed'
    : after.health === 'at_risk' && before.health !== 'at_risk' && after.status === 'active'
      ? 'team.goal_at_risk'
      : null;
  if (event === null) return;
  for (const team of services.goals.teamsOf(after.goal_id)) services.teamGoalNotifier.notify(event, { team, goal: after, byActorId });
}

/** A parent must be a live goal of the workspace, not the goal itself or below it, and shallow enough to take a child. */
function checkParent(services: Services, workspaceId: string, goalId: string | null, parentId: string): void {
  const context = workspaceGoals(services, workspaceId);
  const parent = context.byId.get(parentId);
  if (!parent) throw notFound('Parent goal');
  for (let cursor: GoalRow | undefined = parent, hops = 0; cursor && hops <= context.all.length; cursor = cursor.parent_goal_id ? context.byId.get(cursor.parent_goal_id) : undefined, hops += 1) {
    if (cursor.goal_id === goalId) throw badRequest('A goal cannot sit under itself or one of its sub-goals');
  }
  if (context.depthOf(parent) >= MAX_GOAL_DEPTH) throw badRequest(`Goals can be nested at most ${MAX_GOAL_DEPTH + 1} levels deep`);
}

/** One goal with its ancestors, sub-goals, assignees and teams. */
function fullGoal(services: Services, workspaceId: string, goal: GoalRow) {
  const context = workspaceGoals(services, workspaceId);
  const ancestors: { goal_id: string; title: string }[] = [];
  for (let parent = goal.parent_goal_id ? context.byId.get(goal.parent_goal_id) : undefined; parent && ancestors.length < context.all.length; parent = parent.parent_goal_id ? context.byId.get(parent.parent_goal_id) : undefined) {
    ancestors.unshift({ goal_id: parent.goal_id, title: parent.title });
  }
  return {
    ...context.record(goal),
    ancestors,
    children: (context.children.get(goal.goal_id) ?? []).map((child) => ({ ...context.record(child), children: [] })),
    assignees: services.goals.assigneesOf(goal.goal_id),
    teams: services.goals.teamsOf(goal.goal_id),
  };
}

