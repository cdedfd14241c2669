import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';

/** The workspace's people: for mentions, and who is in a session right now (the status bar). */
export default async function teamMemberRoutes(app: FastifyInstance): Promise<void> {
  const { team } = app.services;

  app.get('/team/members', { schema: {} }, async (request) => ({ data: team.members(membershipOf(request).workspace.workspace_id) }));

  app.get('/team/activity', { schema: {} }, async (request) => {
    const { member, workspace } = membershipOf(request);
    const data = team
      .activity(workspace.workspace_id)
      .filter((row) => row.actor_id !== member.actor_id)
      .map((row) => {
        // A session marked busy is shown as taken, never by its intent.
        const shares = row.session_id !== null && row.visibility !== 'busy';
        return {
          actor_id: row.actor_id,
          display_name: row.display_name,
          avatar_url: row.avatar_url,
          show_session_in_activity: shares,
          active_session:
            row.session_id === null
              ? null
              : { session_id: shares ? row.session_id : null, intent_text: shares ? row.intent_text : null, state: row.session_state, started_at: row.started_at },
        };
      });
    return { data };
  });
}
