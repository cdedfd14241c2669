import type { FastifyInstance } from 'fastify';
import { type AlertSettings, PROFILE_KEY_MAX_LENGTH, requireManager, type WorkspaceSettingsInput } from '../../../areas/workspaces/workspace-service.js';
import { grantOf, membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { ApiError, badRequest, found, rateLimited } from '../../../infra/errors.js';
import { isTimeZone } from '../me/index.js';
import { body, bool, emptyBody, int, nullableClockTime, nullableStr, oneOf, str, weekdays } from '../schemas.js';

/** The caller's workspace, its settings, slug resolution and starting an own workspace. */
export default async function workspaceRoutes(app: FastifyInstance): Promise<void> {
  const { workspaces, workspaceService, users, authService, db, clock, quotas } = app.services;

  app.get('/workspaces/me', { schema: {} }, async (request) => {
    const { workspace, member } = membershipOf(request);
    return { data: workspaceService.record(workspace, member) };
  });

  // Workspace settings are for owners and admins; members are sent to their profile by the page.
  app.get('/workspaces/me/settings', { schema: {} }, async (request) => {
    const { workspace, member } = membershipOf(request);
    requireManager(member);
    return { data: workspaceService.settings(workspace) };
  });

  app.get('/workspaces/me/alert-settings', { schema: {} }, async (request) => {
    const { workspace, member } = membershipOf(request);
    requireManager(member);
    return { data: workspaceService.alertSettings(workspace) };
  });

  app.patch<{ Body: Partial<AlertSettings> }>(
    '/workspaces/me/alert-settings',
    {
      schema: {
        body: body({
          proactive_alerts_enabled: bool,
          stalled_task_threshold_days: int(1, 30),
          at_risk_buffer_days: int(1, 60),
          reactive_ratio_warning_pct: int(0, 100),
          estimation_drift_threshold_pct: int(0, 500),
        }),
      },
    },
    async (request) => {
      const { workspace, member } = membershipOf(request);
      const updated = workspaceService.updateAlertSettings(workspace, member, request.body, isoAt(clock.now()));
      return { data: workspaceService.alertSettings(updated) };
    },
  );

  app.patch<{ Body: WorkspaceSettingsInput }>(
    '/workspaces/me/settings',
    {
      schema: {
        body: body({
          name: str(100, 1),
          slug: str(100, 1),
          preferred_locale: { enum: ['en', 'en-US', 'en-GB', 'es', 'es-MX', 'es-AR', 'pt-BR', 'de', null] },
          default_timezone: nullableStr(64),
          default_session_visibility: oneOf('normal', 'busy'),
          min_session_visibility: oneOf('normal', 'busy', null),
          default_first_day_of_week: { enum: [1, 6, 7, null] },
          default_working_hours_start: nullableClockTime,
          default_working_hours_end: nullableClockTime,
          default_working_days: weekdays,
          show_session_in_activity: bool,
          profile: {
            type: 'object',
            propertyNames: { minLength: 1, maxLength: PROFILE_KEY_MAX_LENGTH },
            additionalProperties: { type: ['string', 'null'], maxLength: 200 },
            maxProperties: 20,
          },
        }),
      },
    },
    async (request) => {
      const { workspace, member } = membershipOf(request);
      const timezone = request.body.default_timezone;
      if (timezone && !isTimeZone(timezone)) throw badRequest(`Unknown time zone "${timezone}"`);
      const updated = workspaceService.updateSettings(workspace, member, request.body, isoAt(clock.now()));
      return { data: workspaceService.settings(updated) };
    },
  );

  // Old slugs keep resolving to the workspace's current slug. Only workspaces the caller belongs to resolve.
  app.get<{ Params: { slug: string } }>(
    '/workspaces/resolve/:slug',
    { config: { auth: 'user' }, schema: { params: { type: 'object', properties: { slug: str(100, 1) }, required: ['slug'] } } },
    async (request) => {
      const slug = request.params.slug.toLowerCase();
      const workspace = workspaces.findBySlug(slug) ?? workspaces.findByPreviousSlug(slug);
      if (!workspace || !workspaces.findMember(workspace.workspace_id, grantOf(request).user_id)) {
        throw new ApiError(404, 'WORKSPACE_NOT_FOUND', 'Workspace not found');
      }
      return { data: { workspace_id: workspace.workspace_id, current_slug: workspace.slug, name: workspace.name } };
    },
  );

  app.post('/workspaces/start-own', { config: { auth: 'user' }, schema: { body: emptyBody } }, async (request) => {
    const user = found(users.find(grantOf(request).user_id), 'User');
    if (!quotas.ownWorkspacesByUser.tryAcquire(user.user_id)) throw rateLimited();
    const { member } = db.transaction(() => workspaceService.createOwnWorkspace(user, isoAt(clock.now())))();
    return authService.issueTokens(user, member, { type: 'web', name: null }, 'workspace');
  });
}
