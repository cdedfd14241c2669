import { memo, useState } from 'react';
import { toast } from 'sonner';
import { publish } from '../../core/tab-sync/tab-sync';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button, IconButton } from '../../core/ui/button';
import { ListCheckbox } from '../../core/ui/checkbox';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextArea } from '../../core/ui/field';
import { ExternalLink, Flag, Pencil, Play, Plus } from '../../core/ui/icons';
import { OnDemandTooltip } from '../../core/ui/tooltip';
import { useActiveSession } from '../sessions/active-session-context';
import { useOpenTimeEditor } from '../time-editor/time-editor-host';
import { addIntentToPlate, markReviewed } from './sessions-page-api';
import { EDIT_MARK_TITLE, editMark, formatSessionDuration, type ListedSession } from './session-rules';

export interface SessionRowProps {
  session: ListedSession;
  minutes: number;
  /** Length of the longest listed session, for the bar. */
  longestMinutes: number;
  flag: string | null;
  goalTitle: string | null;
  /** The project's name, when the session has one. */
  project: string | null;
  selected: boolean;
  onSelect(sessionId: string, selected: boolean): void;
  onReviewed(session: ListedSession): void;
  timeText: string;
  /** Where the row sits in the virtualised list: its index, the list's length and its offset from the top. */
  index: number;
  count: number;
  start: number;
  /** Lets the list measure the row's real height. */
  measureRef(element: HTMLLIElement | null): void;
}

function barColour(minutes: number): string {
  if (minutes >= 480) return '#DC2626';
  if (minutes >= 240) return 'var(--terracotta)';
  return 'var(--lake)';
}

/**
 * One listed session with its flag, bar and actions; drawn again only when its own props change. A new answer
 * mounts every row in view at once, so the row holds plain elements with the kit's classes, and its tooltips
 * mount when their control is first hovered or focused.
 */
export const SessionRow = memo(function SessionRow({ session, minutes, longestMinutes, flag, goalTitle, project, selected, onSelect, onReviewed, timeText, index, count, start, measureRef }: SessionRowProps) {
  const { activeSession, startSession } = useActiveSession();
  const [reviewOpen, setReviewOpen] = useState(false);
  const openTimeEditor = useOpenTimeEditor();
  const [note, setNote] = useState('');
  const [saving, setSaving] = useState(false);
  const mark = editMark(session);
  const running = activeSession?.session_id === session.session_id || session.state === 'active' || session.state === 'paused';
  const width = Math.max(2, longestMinutes > 0 ? (minutes / longestMinutes) * 100 : 0);

  const continueSession = async () => {
    try {
      await startSession({
        kind: 'session', session_id: session.session_id, intent_text: session.intent_text, user_tags: session.user_tags,
        goal_id: session.goal_id, project_id: session.project_id, task_id: session.task_id,
      });
      toast.success('Session started');
    } catch {
      toast.error("Couldn't start that session");
    }
  };
  const addToPlate = async () => {
    try {
      const reply = await addIntentToPlate(session.intent_text);
      toast.success(reply.duplicate ? 'Already on your plate for today' : 'Added to plate');
      publish({ kind: 'plate:changed' });
    } catch {
      toast.error("Couldn't add to plate");
    }
  };
  const review = async () => {
    setSaving(true);
    try {
      onReviewed(await markReviewed(session.session_id, note));
      setReviewOpen(false);
    } catch {
      // the API client's toast has said why
    } finally {
      setSaving(false);
    }
  };

  return (
    <li
      ref={measureRef}
      className="sessions-row"
      data-testid="session-row"
      data-index={index}
      aria-posinset={index + 1}
      aria-setsize={count}
      style={{ transform: `translateY(${start}px)` }}
    >
      <div className="sessions-row__select">
        <ListCheckbox checked={selected} onCheckedChange={(on) => onSelect(session.session_id, on)} label={`Select ${session.intent_text}`} />
      </div>
      <div className="sessions-row__main">
        <div className="sessions-row__title">
          <WorkspaceLink to={`/sessions/${session.session_id}`}>{session.intent_text}</WorkspaceLink>
          {mark && <span className="sessions-row__mark" title={EDIT_MARK_TITLE}>{mark}</span>}
        </div>
        <div className="sessions-row__meta">
          <span>{timeText}</span>
          {project && (
            <span className="sessions-row__project">
              <span className="sessions-row__dot" style={{ background: 'var(--silver)' }} aria-hidden="true" />
              {project}
            </span>
          )}
          {goalTitle && <span>{goalTitle}</span>}
        </div>
        {flag && (
          <div className="sessions-row__flag" role="note">
            <Flag size={14} aria-hidden="true" />
            <span>{flag}</span>
            <Button size="sm" tone="secondary" onClick={() => setReviewOpen(true)}>Mark reviewed</Button>
          </div>
        )}
        <div className="sessions-row__bar" aria-hidden="true">
          <span style={{ width: `${Math.min(100, width)}%`, background: barColour(minutes) }} />
        </div>
      </div>
      <div className="sessions-row__duration">{formatSessionDuration(minutes)}</div>
      <div className="sessions-row__actions">
        <OnDemandTooltip content="Start working on this again">
          <IconButton label="Start working on this again" icon={Play} size="sm" tone="ghost" disabled={running} onClick={() => void continueSession()} />
        </OnDemandTooltip>
        <OnDemandTooltip content="Add to today's plate">
          <IconButton label="Add to today's plate" icon={Plus} size="sm" tone="ghost" onClick={() => void addToPlate()} />
        </OnDemandTooltip>
        <WorkspaceLink to={`/sessions/${session.session_id}`} className="ui-icon-button ui-icon-button--sm" aria-label="Open session" title="Open session">
          <ExternalLink size={15} aria-hidden="true" />
        </WorkspaceLink>
        {session.state === 'closed' && (
          <OnDemandTooltip content="Edit session">
            <IconButton label="Edit session" icon={Pencil} size="sm" tone="ghost" onClick={() => openTimeEditor(session.session_id)} />
          </OnDemandTooltip>
        )}
      </div>
      {/* Mounted only while open: a list of rows keeps no closed dialogs around. */}
      {reviewOpen && (
        <Dialog
          open={reviewOpen}
          onOpenChange={setReviewOpen}
          title="Mark reviewed"
          description={flag ?? undefined}
          size="sm"
          footer={
            <>
              <Button tone="secondary" onClick={() => setReviewOpen(false)}>Cancel</Button>
              <Button onClick={() => void review()} loading={saving}>{saving ? 'Saving…' : 'Mark reviewed'}</Button>
            </>
          }
        >
          <Field label="Why is this ok? (optional)">
            <TextArea value={note} onChange={(event) => setNote(event.target.value)} maxLength={1000} />
          </Field>
        </Dialog>
      )}
    </li>
  );
});
