// The quick-capture panel's page at /quick: one field that adds to today's plate, starts a session or stops the
// running one, by mode. It lives outside the signed-in layout and stays loaded while the panel is hidden.
import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { Button, IconButton } from '../../core/ui/button';
import { X } from '../../core/ui/icons';
import { getAccessToken } from '../../core/api/token-store';
import { fetchActiveTodayItems, type PlateItem } from '../plate/plate-api';
import { fetchRecentOpenTasks } from './quick-candidates';
import { INITIAL_QUICK_MODE, MODE_TEXTS, QUICK_MODES, type QuickMode } from './quick-modes';
import { buildPicks, pickDetail, type TaskCandidate } from './quick-picks';
import { askQuickMode, askShellSessionActive, hideQuickPanel, listenForQuickMode } from './quick-shell';
import { NOT_SIGNED_IN, PLATE_FULL, submitQuick } from './quick-submit';
import { useCloseShortcut } from './use-close-shortcut';
import { useFitWindowToCard } from './use-fit-window-to-card';
import { useTransparentPage } from './use-transparent-page';
import './quick-page.css';

export const SUCCESS_CLOSE_MS = 900;
const FIELD_FOCUS_DELAY_MS = 30;

type Message = { kind: 'ok' | 'error'; text: string };

const PICK_ICONS = { note: '✎', plate: '◉', task: '☐' } as const;

export function QuickPage() {
  const [mode, setMode] = useState<QuickMode>(INITIAL_QUICK_MODE);
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<Message | null>(null);
  const [selected, setSelected] = useState(0);
  const [shellHasSession, setShellHasSession] = useState(false);
  const [overrideTitle, setOverrideTitle] = useState<string | null>(null);
  const [plateItems, setPlateItems] = useState<PlateItem[]>([]);
  const [tasks, setTasks] = useState<TaskCandidate[]>([]);

  const fieldRef = useRef<HTMLInputElement>(null);
  const cardRef = useRef<HTMLDivElement>(null);
  const closeTimer = useRef<number | null>(null);
  const busyRef = useRef(false);

  const picks = useMemo(() => buildPicks(mode, text, plateItems, tasks), [mode, text, plateItems, tasks]);
  const selectedIndex = selected < picks.length ? selected : 0;

  useTransparentPage();
  useFitWindowToCard(cardRef);

  const close = useCallback(() => {
    if (closeTimer.current !== null) window.clearTimeout(closeTimer.current);
    closeTimer.current = null;
    setText('');
    setMessage(null);
    setBusy(false);
    busyRef.current = false;
    setOverrideTitle(null);
    setSelected(0);
    void hideQuickPanel();
  }, []);

  useCloseShortcut(close);

  // Each time the panel shows: focus the field, learn whether a session exists, refresh the candidates.
  useEffect(() => {
    const timers: number[] = [];
    const onFocus = () => {
      timers.push(window.setTimeout(() => fieldRef.current?.focus(), FIELD_FOCUS_DELAY_MS));
      void askShellSessionActive().then((active) => active !== null && setShellHasSession(active));
      if (!getAccessToken()) return;
      fetchActiveTodayItems().then(setPlateItems, () => {});
      fetchRecentOpenTasks().then(setTasks, () => {});
    };
    onFocus();
    window.addEventListener('focus', onFocus);
    return () => {
      window.removeEventListener('focus', onFocus);
      timers.forEach((timer) => window.clearTimeout(timer));
    };
  }, []);

  // The shell names the mode once at start; once that answer is in, it names it again whenever it shows the
  // hidden panel.
  useEffect(() => {
    let live = true;
    let selectTimer: number | undefined;
    let stopListening: (() => void) | undefined;
    void askQuickMode().then((initial) => {
      if (!live) return;
      if (initial) setMode(initial);
      stopListening = listenForQuickMode((next) => {
        setMode(next);
        setMessage(null);
        setOverrideTitle(null);
        window.clearTimeout(selectTimer);
        selectTimer = window.setTimeout(() => fieldRef.current?.select(), FIELD_FOCUS_DELAY_MS);
      });
    });
    return () => {
      live = false;
      stopListening?.();
      window.clearTimeout(selectTimer);
    };
  }, []);

  useEffect(
    () => () => {
      if (closeTimer.current !== null) window.clearTimeout(closeTimer.current);
    },
    [],
  );

  const submit = async () => {
    if (busyRef.current) return;
    if (!getAccessToken()) {
      setMessage({ kind: 'error', text: NOT_SIGNED_IN });
      return;
    }
    const pick = picks[selectedIndex];
    busyRef.current = true;
    setBusy(true);
    setMessage(null);
    try {
      const outcome = await submitQuick({ mode, pick, text, overrideTitle });
      if (!outcome) return;
      if ('shellHasSession' in outcome && outcome.shellHasSession !== undefined) setShellHasSession(outcome.shellHasSession);
      switch (outcome.kind) {
        case 'plate-full':
          setOverrideTitle(outcome.title);
          setMessage({ kind: 'error', text: PLATE_FULL });
          break;
        case 'error':
          setMessage({ kind: 'error', text: outcome.message });
          break;
        case 'done':
          if (mode === 'add-plate') setOverrideTitle(null);
          setText('');
          setSelected(0);
          setMessage({ kind: 'ok', text: MODE_TEXTS[mode].success });
          if (closeTimer.current !== null) window.clearTimeout(closeTimer.current);
          closeTimer.current = window.setTimeout(close, SUCCESS_CLOSE_MS);
          break;
      }
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      void submit();
    } else if ((event.key === 'ArrowDown' || event.key === 'ArrowUp') && picks.length > 0) {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setSelected((selectedIndex + step + picks.length) % picks.length);
    }
  };

  const chooseMode = (next: QuickMode) => {
    setMode(next);
    setMessage(null);
    if (next !== 'stop-session') setSelected(0);
    fieldRef.current?.focus();
  };

  const texts = MODE_TEXTS[mode];
  const visibleModes = QUICK_MODES.filter((m) => m !== 'stop-session' || shellHasSession || mode === 'stop-session');
  const canSubmit = !busy && (mode === 'stop-session' || picks.length > 0);
  const hint = !message && picks.length === 0 ? texts.emptyHint : null;

  return (
    <div className="quick-page">
      <div className="quick-card" ref={cardRef}>
        <div className="quick-header">
          <div role="tablist" aria-label="Quick action" className="quick-tabs">
            {visibleModes.map((m) => (
              <button
                key={m}
                type="button"
                role="tab"
                aria-selected={m === mode}
                className="quick-tab"
                onClick={() => chooseMode(m)}
              >
                {MODE_TEXTS[m].tab}
              </button>
            ))}
          </div>
          <span className="quick-esc-hint" aria-hidden="true">
            esc
          </span>
          <IconButton size="sm" label="Close" title="Close (esc)" icon={X} onClick={close} />
        </div>

        <form
          className="quick-form"
          onSubmit={(event) => {
            event.preventDefault();
            void submit();
          }}
        >
          <input
            ref={fieldRef}
            className="quick-field"
            aria-label={texts.placeholder}
            placeholder={texts.placeholder}
            value={text}
            autoFocus
            onChange={(event) => {
              setText(event.target.value);
              setOverrideTitle(null);
            }}
            onKeyDown={onKeyDown}
          />
          <Button type="submit" tone={mode === 'stop-session' ? 'danger' : 'primary'} disabled={!canSubmit}>
            {busy ? '…' : texts.button}
          </Button>
        </form>

        {picks.length > 0 && (
          <ul role="listbox" aria-label="Suggestions" className="quick-picks">
            {picks.map((pick, index) => {
              const detail = pickDetail(pick);
              const isSelected = index === selectedIndex;
              return (
                <li
                  key={`${pick.kind}-${pick.kind === 'plate' ? pick.item.plate_item_id : pick.kind === 'task' ? pick.task.task_id : ''}`}
                  role="option"
                  aria-selected={isSelected}
                  className="quick-pick"
                  onMouseDown={(event) => event.preventDefault()}
                  onClick={() => setSelected(index)}
                >
                  <span className="quick-pick-icon" aria-hidden="true">
                    {PICK_ICONS[pick.kind]}
                  </span>
                  <span className="quick-pick-title">{pick.kind === 'note' ? <em>{pick.title}</em> : pick.title}</span>
                  {detail && <span className="quick-pick-detail">{detail}</span>}
                  {isSelected && (
                    <span className="quick-pick-enter" aria-hidden="true">
                      ↵
                    </span>
                  )}
                </li>
              );
            })}
          </ul>
        )}

        {message ? (
          <p role={message.kind === 'error' ? 'alert' : 'status'} className={`quick-status quick-status-${message.kind}`}>
            {message.text}
          </p>
        ) : (
          hint && <p className="quick-status quick-hint">{hint}</p>
        )}
      </div>
    </div>
  );
}
