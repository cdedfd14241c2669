import type { FastifyInstance } from 'fastify';
import type { GoalRow, GoalStatus } from '../../../areas/work-items/goals-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, notFound } from '../../../infra/errors.js';
import { rankedForSession } from '../ranked-for-session.js';
import { body, id, oneOf, query, str } from '../schemas.js';

export function goalRecord(goal: GoalRow) {
  return {
    goal_id: goal.goal_id,
    title: goal.title,
    description: null,
    parent_goal_id: goal.parent_goal_id,
    status: goal.status,
    health: 'on_track',
    mode: 'simple',
    progress_pct: null,
    created_at: goal.created_at,
    updated_at: goal.updated_at,
  };
}

type GoalNode = ReturnType<typeof goalRecord> & { children: GoalNode[]; depth: number };

/** Nests goals under their parents; a goal whose parent is filtered out becomes a root. */
function tree(goals: GoalRow[]): GoalNode[] {
  const nodes = new Map(goals.map((goal) => [goal.goal_id, { ...goalRecord(goal), children: [] as GoalNode[], depth: 0 }]));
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

/** The workspace's goals: listing for pickers and the goal tree, and creation. */
export default async function goalRoutes(app: FastifyInstance): Promise<void> {
  const { goals, clock } = app.services;

  app.get<{ Querystring: { status?: GoalStatus; tree?: 'true' | 'false'; ranked_for_session?: string } }>(
    '/goals',
    { schema: { querystring: query({ status: oneOf('active', 'completed', 'cancelled'), tree: oneOf('true', 'false'), ranked_for_session: id }) } },
    async (request) => {
      const listed = goals.list(membershipOf(request).workspace.workspace_id, request.query.status ?? null);
      const rows = rankedForSession(request, 'goal', request.query.ranked_for_session, listed, (goal) => goal.goal_id);
      return { data: request.query.tree === 'true' ? tree(rows) : rows.map(goalRecord) };
    },
  );

  app.post<{ Body: { title: string; parent_goal_id?: string } }>(
    '/goals',
    { schema: { body: body({ title: str(300, 1), parent_goal_id: id }, ['title']) } },
    async (request, reply) => {
      const { member, workspace } = membershipOf(request);
      const title = request.body.title.trim();
      if (title === '') throw badRequest('Title must not be blank');
      const parent = request.body.parent_goal_id;
      if (parent && !goals.find(workspace.workspace_id, parent)) throw notFound('Goal');
      reply.status(201);
      return { data: goalRecord(goals.create(workspace.workspace_id, member.actor_id, title, parent ?? null, isoAt(clock.now()))) };
    },
  );
}
