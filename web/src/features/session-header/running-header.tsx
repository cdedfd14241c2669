// The header while a session runs: status, intent (editable), ticking time, pickers, estimate and actions.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { publish, subscribe } from '../../core/tab-sync/tab-sync';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { useActiveSession } from '../sessions/active-session-context';
import { patchSession } from '../sessions/session-api';
import { SessionBar } from '../sessions/session-bar';
import type { SessionRecord } from '../sessions/session-types';
import { EstimateChip } from './estimate-chip';
import { fetchTodayPlate } from './palette-api';
import type { PlateEstimateItem } from './header-api';
import { SessionActionsMenu } from './session-actions-menu';
import { SessionNote } from './session-note';
import { SessionPicker } from './session-picker';

function useTodayPlate(): PlateEstimateItem[] {
  const [items, setItems] = useState<PlateEstimateItem[]>([]);
  useEffect(() => {
    let live = true;
    const load = () => void fetchTodayPlate().then((today) => live && setItems(today));
    load();
    const stop = subscribe(['plate:changed', 'session:changed'], load);
    return () => {
      live = false;
      stop();
    };
  }, []);
  return items;
}

function ResumeChip({ session }: { session: SessionRecord }) {
  const target = session.resume_target;
  if (!target) return null;
  const at = target.resumes_at ? new Date(target.resumes_at) : null;
  const time = at ? ` · ${at.getHours()}:${String(at.getMinutes()).padStart(2, '0')}` : '';
  return (
    <WorkspaceLink
      to={`/sessions/${target.session_id}`}
      className="session-chip"
      title={`"${target.intent_text}" is on hold — Zobrin resumes it when this ends`}
    >
      back to {target.intent_text}
      {time}
    </WorkspaceLink>
  );
}

function EditableIntent({ session, editing, onDone }: { session: SessionRecord; editing: boolean; onDone: () => void }) {
  const { t } = useTranslation();
  const { onSessionUpdated } = useActiveSession();
  const [draft, setDraft] = useState(session.intent_text);
  const field = useRef<HTMLInputElement>(null);
  const finished = useRef(false);

  useEffect(() => {
    if (!editing) return;
    finished.current = false;
    setDraft(session.intent_text);
    requestAnimationFrame(() => field.current?.select());
  }, [editing, session.intent_text]);

  const save = async () => {
    if (finished.current) return;
    finished.current = true;
    onDone();
    const text = draft.trim();
    if (!text || text === session.intent_text) return;
    try {
      onSessionUpdated(await patchSession(session.session_id, { intent_text: text }, { silent: true }));
      publish({ kind: 'session:changed', session_id: session.session_id });
      publish({ kind: 'plate:changed' });
    } catch {
      toast.error(t('smartHeader.titleUpdateFailed'));
    }
  };

  if (!editing) {
    return (
      <span className="session-header__intent" title={session.intent_text}>
        <span className="session-header__intent-text">{session.intent_text.trim() || t('statusBar.untitledSession')}</span>
      </span>
    );
  }
  return (
    <input
      ref={field}
      className="session-header__intent-input"
      aria-label={t('smartHeader.editTitle')}
      placeholder={t('smartHeader.whatAreYouWorkingOn')}
      value={draft}
      onChange={(event) => setDraft(event.target.value)}
      onBlur={() => void save()}
      onKeyDown={(event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          void save();
        } else if (event.key === 'Escape') {
          event.preventDefault();
          event.stopPropagation();
          finished.current = true;
          onDone();
        }
      }}
    />
  );
}

export function RunningHeader({ session }: { session: SessionRecord }) {
  const [editing, setEditing] = useState(false);
  const plate = useTodayPlate();

  const active = plate.filter((item) => item.status === 'active');
  const plateItem = active.find((item) => item.plate_item_id === session.plate_item_id) ?? null;
  const onPlate =
    active.some((item) => item.linked_session_id === session.session_id) ||
    (session.origin_source === 'plate' && active.some((item) => item.plate_item_id === session.origin_ref));

  return (
    <div className="session-header__running">
      <SessionBar intent={<EditableIntent session={session} editing={editing} onDone={() => setEditing(false)} />} />
      <div className="session-header__row session-header__row--details">
        <SessionPicker kind="project" session={session} />
        <SessionPicker kind="goal" session={session} />
        <EstimateChip session={session} plateItem={plateItem} />
        <ResumeChip session={session} />
        <span className="session-header__actions">
          <SessionNote sessionId={session.session_id} />
          <SessionActionsMenu session={session} onPlate={onPlate} onEditTitle={() => setEditing(true)} />
        </span>
      </div>
    </div>
  );
}
