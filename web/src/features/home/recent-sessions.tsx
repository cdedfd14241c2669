import { Fragment, useState } from 'react';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { EmptyState } from '../../core/ui/empty-state';
import { AttachmentsBlock } from '../entity-blocks/attachments-block';
import { CommentsBlock } from '../entity-blocks/comments-block';
import { Button } from '../../core/ui/button';
import { Clock, Timer } from '../../core/ui/icons';
import { FocusDialog } from '../focus/focus-dialog';
import { useFocusMode } from '../focus/focus-mode-context';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { ago, dayDivider, sessionDuration } from './home-format';
import { SessionNoteBox } from './session-note-box';
import { type WeeklyInsight, WeeklyInsightCard } from './weekly-insight';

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
  insight: WeeklyInsight | null;
};

/** The sessions tab: the note box and the current session, the weekly insight, then recent sessions by day. */
export function RecentSessions({ sessions, currentId, current, insight }: Props) {
  const { isFocusing } = useFocusMode();
  const [focusOpen, setFocusOpen] = useState(false);
  const [commentsKey, setCommentsKey] = useState(0);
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
      {current && <SessionNoteBox sessionId={current.session_id} onNoteAdded={() => setCommentsKey((key) => key + 1)} />}
      {current && (
        <section className="recent-sessions__current" aria-label="Current session">
          <div className="recent-sessions__current-head">
            <WorkspaceLink to={`/sessions/${current.session_id}`}>{current.intent_text}</WorkspaceLink>
            <Button size="sm" tone="ghost" title="Start a focus countdown for this session" disabled={isFocusing} onClick={() => setFocusOpen(true)}>
              <Timer size={14} aria-hidden="true" /> Focus
            </Button>
          </div>
          <CommentsBlock entityType="session" entityId={current.session_id} refreshKey={commentsKey} />
          <AttachmentsBlock entityType="session" entityId={current.session_id} />
          {focusOpen && <FocusDialog open onOpenChange={setFocusOpen} />}
        </section>
      )}
      {insight && <WeeklyInsightCard insight={insight} />}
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
