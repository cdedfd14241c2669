import type { FastifyInstance } from 'fastify';
import { requireManager } from '../../../areas/workspaces/workspace-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { body, email, oneOf, params, str } from '../schemas.js';

interface InviteBody {
  email: string;
  display_name: string;
  role?: 'member' | 'admin';
  mode: 'join_team' | 'start_own';
}

/**
 * The workspace's people: for mentions, who is in a session right now (the status bar), and the members
 * page, where owners and admins invite, resend, change roles and deactivate.
 */
export default async function teamMemberRoutes(app: FastifyInstance): Promise<void> {
  const { team, invitesService, membersService, memberProfileService } = app.services;

  // Owners and admins asking for `include=all` also get deactivated members and open invitations.
  app.get<{ Querystring: { include?: string } }>('/team/members', { schema: {} }, async (request) => {
    const { workspace, member } = membershipOf(request);
    if (request.query.include === 'all') {
      requireManager(member);
      return { data: team.roster(workspace.workspace_id).map((row) => ({ ...row, is_active: row.is_active === 1 })) };
    }
    return { data: team.members(workspace.workspace_id) };
  });

  app.post<{ Body: InviteBody }>(
    '/team/members',
    {
      schema: {
        body: body(
          { email, display_name: str(200, 1), role: oneOf('member', 'admin'), mode: oneOf('join_team', 'start_own') },
          ['email', 'display_name', 'mode'],
        ),
      },
    },
    async (request, reply) => {
      const { workspace, member } = membershipOf(request);
      const input = { email: request.body.email.trim(), name: request.body.display_name.trim() };
      reply.status(201);
      if (request.body.mode === 'start_own') {
        return { data: { invite_url: await invitesService.inviteToOwnWorkspace(workspace, member, input) } };
      }
      return { data: await invitesService.create(workspace, member, { ...input, role: request.body.role ?? 'member' }) };
    },
  );

  // A member's public profile, for anyone in the same workspace; another workspace's member is not found.
  app.get<{ Params: { id: string } }>('/team/members/:id/profile', { schema: { params: params('id') } }, async (request) => {
    const { workspace, member } = membershipOf(request);
    return { data: memberProfileService.profile(member, workspace, request.params.id) };
  });

  app.post<{ Params: { id: string } }>('/team/members/:id/resend-invite', { schema: { params: params('id') } }, async (request) => {
    const { workspace, member } = membershipOf(request);
    await invitesService.resend(workspace, member, request.params.id);
    return { ok: true };
  });

  app.patch<{ Params: { id: string }; Body: { role: 'member' | 'admin' } }>(
    '/team/members/:id',
    { schema: { params: params('id'), body: body({ role: oneOf('member', 'admin') }, ['role']) } },
    async (request) => {
      membersService.setRole(membershipOf(request).member, request.params.id, request.body.role);
      return { ok: true };
    },
  );

  app.delete<{ Params: { id: string } }>('/team/members/:id', { schema: { params: params('id') } }, async (request, reply) => {
    membersService.deactivate(membershipOf(request).member, request.params.id);
    return reply.status(204).send();
  });

  app.get('/team/activity', { schema: {} }, async (request) => {
    const { member, workspace } = membershipOf(request);
    const detailsShared = workspace.show_session_in_activity === 1;
    const data = team
      .activity(workspace.workspace_id)
      .filter((row) => row.actor_id !== member.actor_id)
      .map((row) => {
        // Session details show when the workspace shares them; a busy session is shown as taken, never by its intent.
        const shares = detailsShared && row.session_id !== null && row.visibility !== 'busy';
        const lastShares = detailsShared && row.last_visibility !== 'busy';
        return {
          actor_id: row.actor_id,
          display_name: row.display_name,
          avatar_url: row.avatar_url,
          show_session_in_activity: detailsShared,
          active_session:
            row.session_id === null
              ? null
              : {
                  session_id: shares ? row.session_id : null,
                  intent_text: shares ? row.intent_text : null,
                  state: row.session_state,
                  started_at: row.started_at,
                  project_name: row.project_name,
                  goal_title: row.goal_title,
                },
          last_session:
            row.last_session_id === null
              ? null
              : {
                  session_id: lastShares ? row.last_session_id : null,
                  intent_text: lastShares ? row.last_intent_text : null,
                  closed_at: row.last_closed_at,
                  project_name: row.last_project_name,
                  goal_title: row.last_goal_title,
                },
        };
      });
    return { data };
  });
}
