import type { FastifyInstance } from 'fastify';
import type { ReportQuery } from '../../../areas/reports/reports-service.js';
import type { MemberRow, WorkspaceRow } from '../../../areas/workspaces/workspaces-repository.js';
import { membershipOf } from '../../../http/authentication.js';
import { date, id, oneOf, query, str } from '../schemas.js';

const selection = oneOf('unset', 'none');
const entityFilters = {
  actor_id: id,
  project_id: id,
  goal_id: id,
  client_id: id,
  tag: str(60, 1),
  work_type: oneOf('intentional', 'reactive'),
  project_selection: selection,
  goal_selection: selection,
};
const range = { from: date, to: date };
const scoped = { scope: oneOf('me', 'team', 'workspace'), team_id: id, rollup: oneOf('flat') };

const summaryQuery = query({ ...range, ...scoped, ...entityFilters, group_by: oneOf('goal', 'project', 'client', 'tag', 'member', 'team', 'day', 'week') }, ['from', 'to']);
const estimationQuery = query({ ...range, ...scoped, ...entityFilters }, ['from', 'to']);
const teamQuery = query(range, ['from', 'to']);
const flowQuery = query({ ...range, ...scoped, ...entityFilters, target: oneOf('project', 'goal'), actor_ids: str(2000, 1) }, ['from', 'to']);
const capacityQuery = query({ ...range, ...scoped }, ['from', 'to']);

/** Time reports: every figure is summed by the server for the caller's scope. */
export default async function reportRoutes(app: FastifyInstance): Promise<void> {
  const { reportsService } = app.services;
  type Answer = (member: MemberRow, workspace: WorkspaceRow, query: ReportQuery) => unknown;
  const route = (path: string, querystring: Record<string, unknown>, answer: Answer) =>
    app.get<{ Querystring: ReportQuery }>(path, { schema: { querystring } }, async (request) => {
      const { member, workspace } = membershipOf(request);
      return { data: answer(member, workspace, request.query) };
    });

  route('/reports/summary', summaryQuery, (member, workspace, q) => reportsService.summary(member, workspace, q));
  route('/reports/estimation/items', estimationQuery, (member, workspace, q) => reportsService.estimationItems(member, workspace, q));
  route('/reports/team', teamQuery, (member, workspace, q) => reportsService.team(member, workspace, q));
  route('/reports/flow', flowQuery, (member, workspace, q) => reportsService.flow(member, workspace, q));
  route('/reports/capacity', capacityQuery, (member, workspace, q) => reportsService.capacity(member, workspace, q));
}
