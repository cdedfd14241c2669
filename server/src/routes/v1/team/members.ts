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
        const lastShares = row.last_visibility !== 'busy';
        return {
          actor_id: row.actor_id,
          display_name: row.display_name,
          avatar_url: row.avatar_url,
          // The workspace shares session details in its activity; a busy session is masked on its own row.
          show_session_in_activity: true,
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
