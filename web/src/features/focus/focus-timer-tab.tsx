import { useState } from 'react';
import { Button } from '../../core/ui/button';
import { Maximize2 } from '../../core/ui/icons';
import { useActiveSession } from '../sessions/active-session-context';
import { formatCountdown, sprintProgress, TIMER_TAB_PRESETS } from './focus-math';
import { useFocusMode } from './focus-mode-context';
import './focus.css';

/** The status bar's "⏱ Timer" tab: quick sprints for the current session, or the running sprint's controls. */
export function FocusTimerTab() {
  const { sprint, remainingSeconds, startFocus, endFocus, setFullscreen } = useFocusMode();
  const { activeSession } = useActiveSession();
  const [starting, setStarting] = useState<number | null>(null);

  if (!sprint) {
    const start = async (minutes: number) => {
      setStarting(minutes);
      try {
        await startFocus({ sessionId: activeSession?.session_id ?? null, plannedMinutes: minutes, autoDnd: true });
      } catch {
        // The API client has shown its error toast.
      } finally {
        setStarting(null);
      }
    };
    return (
      <div className="focus-timer-tab">
        <p className="focus-timer-tab__prompt">{activeSession ? 'Focus on this session for…' : 'Choose a duration to focus'}</p>
        <div className="focus-timer-tab__presets">
          {TIMER_TAB_PRESETS.map((minutes) => (
            <Button key={minutes} size="sm" loading={starting === minutes} disabled={starting !== null} onClick={() => void start(minutes)}>
              {`${minutes}m`}
            </Button>
          ))}
        </div>
      </div>
    );
  }

  const progress = sprintProgress(sprint, remainingSeconds);
  return (
    <div className="focus-timer-tab">
      <div className="focus-timer-tab__row">
        <span className="focus-timer-tab__time" role="timer" aria-label="Focus time left">
          {remainingSeconds > 0 ? formatCountdown(remainingSeconds) : 'Done!'}
        </span>
        <Button size="sm" tone="ghost" icon={Maximize2} onClick={() => setFullscreen(true)}>
          Fullscreen
        </Button>
      </div>
      <div className="focus-timer-tab__bar" role="progressbar" aria-label="Focus progress" aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(progress * 100)}>
        <span style={{ width: `${progress * 100}%` }} />
      </div>
      <div className="focus-timer-tab__presets">
        <Button size="sm" tone="primary" onClick={() => void endFocus('completed')}>
          ✓ Done
        </Button>
        <Button size="sm" tone="ghost" onClick={() => void endFocus('cancelled')}>
          ✕ End focus
        </Button>
      </div>
    </div>
  );
}
