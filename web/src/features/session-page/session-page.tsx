import { useCallback, useEffect, useState } from 'react';
import Markdown from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { useParams } from 'react-router';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { useWorkspaceNavigate } from '../../core/routing/use-workspace-navigate';
import { Badge, Chip, type Tone } from '../../core/ui/badge';
import { Button, IconButton } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { TextArea } from '../../core/ui/field';
import { ArrowLeft, Lock, Pencil, Target } from '../../core/ui/icons';
import { Skeleton } from '../../core/ui/skeleton';
import { useActiveSession } from '../sessions/active-session-context';
import type { SessionRecord } from '../sessions/session-types';
import { SessionEditDialog } from './session-edit-dialog';
import { loadSession, saveSession } from './session-page-api';
import { entryLength, ORIGIN_LABELS, workingTime, workModeOf, type SessionDetail } from './session-page-rules';
import { AttachmentsBlock } from '../entity-blocks/attachments-block';
import { CommentsBlock } from '../entity-blocks/comments-block';
import { LinksBlock } from '../entity-blocks/links-block';
import { ReactionsBlock } from '../entity-blocks/reactions-block';
import './session-page.css';

const STATE_TONES: Record<string, Tone> = { active: 'accent', paused: 'warning', closed: 'neutral', enriched: 'success' };
const EDIT_TITLE = "This session was adjusted after tracking — its recorded values aren't the raw as-tracked ones.";

const mediumDate = (iso: string) => new Intl.DateTimeFormat(undefined, { dateStyle: 'medium' }).format(Date.parse(iso));
const dateTime = (iso: string) => new Intl.DateTimeFormat(undefined, { dateStyle: 'medium', timeStyle: 'short' }).format(Date.parse(iso));
const clock = (iso: string) => new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit', hour12: false }).format(Date.parse(iso));

function editedMark(session: SessionDetail): string | null {
  if (session.time_edited_at && session.text_edited_at) return 'time & text edited';
  if (session.time_edited_at) return 'time edited';
  return session.text_edited_at ? 'text edited' : null;
}

/** One work session in full; its owner can continue, switch mode, make it private, write context and edit it. */
export function SessionPage() {
  const { id = '' } = useParams();
  const navigate = useWorkspaceNavigate();
  const { activeSession, startSession, onSessionUpdated } = useActiveSession();
  const [session, setSession] = useState<SessionDetail | null>(null);
  const [status, setStatus] = useState<'loading' | 'failed' | 'missing' | 'ready'>('loading');
  const [editing, setEditing] = useState(false);
  const [contextDraft, setContextDraft] = useState<string | null>(null);
  const [savingContext, setSavingContext] = useState(false);

  const reload = useCallback(async () => {
    try {
      const record = await loadSession(id);
      setSession(record);
      setStatus('ready');
      return record;
    } catch (error) {
      setStatus((error as { status?: number }).status === 404 ? 'missing' : 'failed');
      return null;
    }
  }, [id]);

  useEffect(() => {
    setStatus('loading');
    void reload();
  }, [reload]);

  const change = async (patch: Record<string, unknown>, tellHolder = true) => {
    try {
      await saveSession(id, patch);
    } catch {
      return;
    }
    const record = await reload();
    if (record && tellHolder && activeSession?.session_id === record.session_id) onSessionUpdated(record as unknown as SessionRecord);
  };

  const back = <WorkspaceLink to="/" className="session-page__back"><ArrowLeft size={14} aria-hidden="true" /> Back to dashboard</WorkspaceLink>;
  if (status !== 'ready' || !session) {
    return (
      <div className="session-page">
        {back}
        {status === 'loading' && <div role="status"><span className="visually-hidden">Loading...</span><Skeleton lines={4} height={20} /></div>}
        {status === 'failed' && <p>Failed to load session</p>}
        {status === 'missing' && <p>Session not found</p>}
      </div>
    );
  }

  const own = session.is_own_session !== false;
  const mode = workModeOf(session);
  const mark = editedMark(session);
  const closed = session.state === 'closed' || session.state === 'enriched';
  const otherRunning = activeSession && activeSession.session_id !== session.session_id;
  const linked = own || session.goal || session.project || session.task;
  const actualMin = Math.round(session.elapsed_seconds / 60);

  const continueWorking = async () => {
    try {
      await startSession({
        kind: 'session', session_id: session.session_id, intent_text: session.intent_text, user_tags: session.user_tags,
        goal_id: session.goal_id, project_id: session.project_id, task_id: session.task_id,
      });
      navigate('/');
    } catch {
      // stays on the page; the holder has reported the failure
    }
  };
  const saveContext = async () => {
    setSavingContext(true);
    await change({ description: contextDraft?.trim() ? contextDraft.trim() : null }, false);
    setSavingContext(false);
    setContextDraft(null);
  };

  return (
    <div className="session-page">
      {back}
      <header className="session-page__header">
        <h1>{session.intent_text}</h1>
        <div className="session-page__chips">
          <Badge tone={STATE_TONES[session.state] ?? 'neutral'}>{session.state}</Badge>
          {session.source && <span className="session-page__muted">{session.source}</span>}
          {session.origin_source && <Chip>{ORIGIN_LABELS[session.origin_source] ?? session.origin_source}</Chip>}
          {mark && <span className="session-page__mark" title={EDIT_TITLE}>{mark}</span>}
          {!own && session.masked && <Chip title="This session is private — only its time is shared with the team.">Busy</Chip>}
        </div>
        {own && (
          <div className="session-page__actions">
            {closed && (
              <Button onClick={() => void continueWorking()} title={otherRunning ? 'This will switch your active session' : undefined}>Continue working</Button>
            )}
            <Button tone="secondary" icon={Lock} aria-pressed={session.visibility === 'busy'} onClick={() => void change({ visibility: session.visibility === 'busy' ? 'normal' : 'busy' })}>
              {session.visibility === 'busy' ? 'Private' : 'Make private'}
            </Button>
            <Button tone="secondary" icon={Pencil} onClick={() => setEditing(true)}>Edit</Button>
          </div>
        )}
      </header>

      <div className="session-page__mode" role="group" aria-label="Work mode">
        {(['planned', 'reactive'] as const).map((pill) => (
          <button
            key={pill}
            type="button"
            className={`session-page__pill${mode === pill ? ' session-page__pill--on' : ''}`}
            aria-pressed={mode === pill}
            disabled={!own || mode === pill}
            onClick={() => void change({ work_mode: pill })}
          >
            {pill === 'planned' ? <><Target size={13} aria-hidden="true" /> Planned focus</> : 'Operational & support'}
          </button>
        ))}
        {session.work_mode_override && (
          <>
            <span className="session-page__muted" title="Pinned by hand — this session ignores its goal/project default.">pinned</span>
            {own && <Button size="sm" tone="ghost" title="Unpin — follow the goal/project default again" onClick={() => void change({ work_mode: null })}>Unpin</Button>}
          </>
        )}
      </div>

      {contextDraft !== null ? (
        <Card title="Context">
          <TextArea aria-label="Context" value={contextDraft} maxLength={5000} showCount placeholder="Links, specs, details — anything that gives this session context…" onChange={(e) => setContextDraft(e.target.value)} />
          <div className="session-page__row">
            <Button tone="secondary" onClick={() => setContextDraft(null)}>Cancel</Button>
            <Button onClick={() => void saveContext()} loading={savingContext}>{savingContext ? 'Saving…' : 'Save'}</Button>
          </div>
        </Card>
      ) : session.description ? (
        <Card title="Context" actions={own ? <IconButton label="Edit context" icon={Pencil} size="sm" tone="ghost" onClick={() => setContextDraft(session.description ?? '')} /> : undefined}>
          <div className="session-page__markdown"><Markdown remarkPlugins={[remarkGfm]}>{session.description}</Markdown></div>
        </Card>
      ) : (
        own && <Button tone="ghost" onClick={() => setContextDraft('')}>Add context</Button>
      )}

      {session.closing_note && (
        <Card title="Closing note">
          <div className="session-page__markdown"><Markdown remarkPlugins={[remarkGfm]}>{session.closing_note}</Markdown></div>
        </Card>
      )}

      <dl className="session-page__figures">
        <div><dt>Started</dt><dd>{dateTime(session.started_at)}</dd></div>
        {session.closed_at ? <div><dt>Closed</dt><dd>{dateTime(session.closed_at)}</dd></div> : <div><dt>Status</dt><dd>In progress</dd></div>}
        <div><dt>Working time</dt><dd>{workingTime(session)}</dd></div>
        {(session.cost_usd ?? 0) > 0 && <div><dt>Agent cost</dt><dd>${session.cost_usd!.toFixed(2)}</dd></div>}
      </dl>

      {session.estimated_duration_min ? (
        <dl className="session-page__figures">
          <div><dt>Estimated</dt><dd>{session.estimated_duration_min}m</dd></div>
          <div><dt>Actual</dt><dd>{actualMin}m</dd></div>
          <div>
            <dt>Deviation</dt>
            <dd>{actualMin > session.estimated_duration_min ? `+${actualMin - session.estimated_duration_min}m over` : `${session.estimated_duration_min - actualMin}m under`}</dd>
          </div>
          {session.estimated_completion && <div title="Soft target — slipping it flags behind, not overdue."><dt>Target completion: </dt><dd>{session.estimated_completion}</dd></div>}
          {session.due_date && <div title="Hard deadline — past this date the session is overdue."><dt>Due: </dt><dd>{mediumDate(session.due_date)}</dd></div>}
        </dl>
      ) : null}

      {linked && (
        <Card title="Linked metadata">
          <ul className="session-page__list">
            {session.goal && <li>Goal: <WorkspaceLink to={`/goals?selected=${session.goal.goal_id}`}>{session.goal.title}</WorkspaceLink></li>}
            {session.project && <li>Project: <WorkspaceLink to={`/projects?selected=${session.project.project_id}`}>{session.project.name}</WorkspaceLink></li>}
            {own && !session.goal && <li className="session-page__muted">No goal</li>}
            {own && !session.project && <li className="session-page__muted">No project</li>}
            {session.task && session.task_id && <li>Task: <WorkspaceLink to={`/tasks/${session.task_id}`}>{session.task.title}</WorkspaceLink></li>}
          </ul>
        </Card>
      )}

      {((session.user_tags?.length ?? 0) > 0 || (session.inferred_tags?.length ?? 0) > 0) && (
        <Card title="Tags">
          <div className="session-page__tags">
            {session.user_tags?.map((tag) => <WorkspaceLink key={tag} to={`/sessions?tag=${encodeURIComponent(tag)}`} title={`Show sessions tagged #${tag}`}>#{tag}</WorkspaceLink>)}
            {session.inferred_tags?.map((tag) => <WorkspaceLink key={`i-${tag}`} className="session-page__muted" to={`/sessions?tag=${encodeURIComponent(tag)}`} title={`Show sessions tagged #${tag}`}>#{tag}</WorkspaceLink>)}
          </div>
        </Card>
      )}

      {(session.time_entries?.length ?? 0) > 0 && (
        <Card title="Time entries">
          <ul className="session-page__list">
            {session.time_entries!.map((entry, index) => (
              <li key={entry.entry_id ?? index}>{clock(entry.started_at)} – {entry.ended_at ? clock(entry.ended_at) : 'ongoing'} <span className="session-page__muted">{entryLength(entry)}</span></li>
            ))}
          </ul>
        </Card>
      )}

      {(session.pauses?.length ?? 0) > 0 && (
        <Card title="Pauses">
          <ul className="session-page__list">
            {session.pauses!.map((pause) => (
              <li key={pause.pause_id}>{clock(pause.paused_at)} – {pause.resumed_at ? clock(pause.resumed_at) : 'ongoing'} <span className="session-page__muted">{pause.reason}</span></li>
            ))}
          </ul>
        </Card>
      )}

      <AttachmentsBlock entityType="session" entityId={session.session_id} />
      <Card title="Reactions">
        <ReactionsBlock sessionId={session.session_id} />
      </Card>
      <LinksBlock entityType="session" entityId={session.session_id} />
      <CommentsBlock entityType="session" entityId={session.session_id} />

      {own && <SessionEditDialog session={session} open={editing} onOpenChange={setEditing} onSaved={() => void reload().then((r) => r && activeSession?.session_id === r.session_id && onSessionUpdated(r as unknown as SessionRecord))} />}
    </div>
  );
}
