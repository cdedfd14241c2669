import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { badRequest, notFound } from '../../../infra/errors.js';
import { body, bool, id } from '../schemas.js';

/**
 * Merges goals that share a parent (or are all top-level) into one kept goal. Everything attached to the others
 * moves to it and the others are archived, never deleted. A dry run answers the same counts and changes nothing.
 */
export async function goalMergeRoutes(app: FastifyInstance): Promise<void> {
  const { goals, clock, audit, db } = app.services;

  app.post<{ Body: { target_goal_id: string; source_goal_ids: string[]; dry_run?: boolean } }>(
    '/goals/merge',
    {
      schema: {
        body: body({ target_goal_id: id, source_goal_ids: { type: 'array', minItems: 1, maxItems: 100, items: id }, dry_run: bool }, ['target_goal_id', 'source_goal_ids']),
      },
    },
    async (request) => {
      const { member, workspace } = membershipOf(request);
      const { target_goal_id, source_goal_ids, dry_run = false } = request.body;
      const sources = [...new Set(source_goal_ids)];
      if (sources.includes(target_goal_id)) throw badRequest('The kept goal cannot also be merged away');
      const target = goals.find(workspace.workspace_id, target_goal_id);
      const found = sources.map((goalId) => goals.find(workspace.workspace_id, goalId));
      if (!target || found.some((goal) => goal === null)) throw notFound('Goal');
      if (found.some((goal) => goal!.parent_goal_id !== target.parent_goal_id)) {
        throw badRequest('Only goals that share the same parent (or are all top-level) can be merged');
      }
      const now = isoAt(clock.now());
      const moved = db.transaction(() => {
        const counts = goals.merge(workspace.workspace_id, target.goal_id, sources, dry_run, now);
        if (!dry_run) {
          for (const sourceId of sources) {
            audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action: 'archive', entityType: 'goal', entityId: sourceId, metadata: { merged_into: target.goal_id } }, now);
          }
        }
        return counts;
      })();
      return { data: { dry_run, target_goal_id: target.goal_id, archived_goal_ids: sources, moved } };
    },
  );
}
