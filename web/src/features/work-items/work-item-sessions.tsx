// Everyone's sessions on a task or project, as the server lets the viewer see them: their own in full, a
// teammate's private session only as who and when, and a teammate's intent only where the workspace shares it.
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Badge } from '../../core/ui/badge';
import { shortMonthDay } from './work-item-format';
import { readOrEmpty } from './work-items-api';
import './work-item-sessions.css';

export interface WorkItemSession {
  session_id: string | null;
  actor_id: string;
  display_name: string;
  is_own_session: boolean;
  intent_text: string | null;
  masked: boolean;
  started_at: string;
  duration_min: number | null;
}

/** Up to ten sessions, newest first; a failure reads as none. */
export const fetchWorkItemSessions = (kind: 'tasks' | 'projects', id: string) =>
  readOrEmpty<WorkItemSession>(`/${kind}/${encodeURIComponent(id)}/sessions?limit=10`);

function SessionText({ session }: { session: WorkItemSession }) {
  if (session.masked) {
    return (
      <span className="work-item-sessions__hidden" title="This session is private — only its time is shared with the team.">
        <Badge>Busy</Badge> Private session
      </span>
    );
  }
  if (session.session_id === null) return <span className="work-item-sessions__hidden">Session details aren't shared in this workspace</span>;
  return <WorkspaceLink to={`/sessions/${session.session_id}`}>{session.intent_text?.trim() || 'Untitled session'}</WorkspaceLink>;
}

export function WorkItemSessionList({ sessions, label }: { sessions: readonly WorkItemSession[]; label: string }) {
  return (
    <ul className="work-item-sessions" aria-label={label}>
      {sessions.map((session, index) => (
        <li key={session.session_id ?? `${session.actor_id}-${session.started_at}-${index}`} className="work-item-sessions__row">
          <SessionText session={session} />
          <span className="work-item-sessions__who">{session.is_own_session ? 'You' : session.display_name}</span>
          <span className="work-item-sessions__when">{shortMonthDay(session.started_at)}</span>
        </li>
      ))}
    </ul>
  );
}
