import { Fragment } from 'react';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { EmptyState } from '../../core/ui/empty-state';
import { AttachmentsBlock } from '../entity-blocks/attachments-block';
import { CommentsBlock } from '../entity-blocks/comments-block';
import { Clock } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { ago, dayDivider, sessionDuration } from './home-format';

export interface RecentSession {
  session_id: string;
  intent_text: string;
  started_at: string;
  elapsed_seconds?: number;
  project?: { name: string } | null;
  goal?: { title: string } | null;
}

type Props = {
  sessions: RecentSession[] | null;
  currentId: string | null;
  current: RecentSession | null;
};

/** The sessions tab: the current session, then recent ones with day dividers, newest first. */
export function RecentSessions({ sessions, currentId, current }: Props) {
  if (sessions === null) {
    return (
      <LoadingRegion label="Loading recent sessions">
        <Skeleton lines={3} />
      </LoadingRegion>
    );
  }
  const others = sessions.filter((session) => session.session_id !== currentId);
  let lastDivider: string | null = null;
  return (
    <div className="recent-sessions">
      {current && (
        <section className="recent-sessions__current" aria-label="Current session">
          <WorkspaceLink to={`/sessions/${current.session_id}`}>{current.intent_text}</WorkspaceLink>
          <CommentsBlock entityType="session" entityId={current.session_id} />
          <AttachmentsBlock entityType="session" entityId={current.session_id} />
        </section>
      )}
      {others.length === 0 ? (
        <EmptyState icon={Clock} title="No sessions yet" level={3}>
          Type what you're working on above and your sessions will collect here.
        </EmptyState>
      ) : (
        <ul className="recent-sessions__list">
          {others.map((session) => {
            const divider = dayDivider(session.started_at);
            const showDivider = divider !== lastDivider && divider !== '';
            lastDivider = divider;
            const meta = [ago(session.started_at), session.project ? `Project: ${session.project.name}` : null, session.goal ? `Goal: ${session.goal.title}` : null]
              .filter(Boolean)
              .join(' · ');
            return (
              <Fragment key={session.session_id}>
                {showDivider && <li className="recent-sessions__divider">{divider}</li>}
                <li className="recent-sessions__row">
                  <WorkspaceLink to={`/sessions/${session.session_id}`}>{session.intent_text || 'Untitled session'}</WorkspaceLink>
                  <span className="recent-sessions__duration">{sessionDuration(session.elapsed_seconds ?? 0)}</span>
                  <span className="recent-sessions__meta">{meta}</span>
                </li>
              </Fragment>
            );
          })}
        </ul>
      )}
    </div>
  );
}
