import { Dialog as RadixDialog } from 'radix-ui';
import { Button } from '../../core/ui/button';
import { Minimize2, Volume2, VolumeX } from '../../core/ui/icons';
import { useActiveSession } from '../sessions/active-session-context';
import { formatCountdown } from './focus-math';
import { useFocusMode } from './focus-mode-context';
import { FocusRing } from './focus-ring';
import './focus.css';

/** The sprint over the whole window: a large ring and countdown; Escape or "Exit fullscreen" leaves it. */
export function FocusFullscreen() {
  const { sprint, remainingSeconds, setFullscreen, muted, setMuted, endFocus } = useFocusMode();
  const { activeSession } = useActiveSession();
  if (!sprint) return null;
  return (
    <RadixDialog.Root open onOpenChange={(open) => !open && setFullscreen(false)}>
      <RadixDialog.Portal>
        <RadixDialog.Content className="focus-fullscreen" aria-describedby={undefined}>
          <RadixDialog.Title className="focus-fullscreen__title">{sprint.planned_minutes}-minute focus</RadixDialog.Title>
          {activeSession && <p className="focus-fullscreen__intent">{activeSession.intent_text}</p>}
          <div className="focus-fullscreen__dial" role="timer" aria-label="Focus time left">
            <FocusRing sprint={sprint} remaining={remainingSeconds} size={320} stroke={10} />
            <span className="focus-fullscreen__time">{formatCountdown(remainingSeconds)}</span>
          </div>
          <div className="focus-fullscreen__actions">
            <Button icon={muted ? VolumeX : Volume2} onClick={() => setMuted(!muted)}>
              {muted ? 'Unmute end-of-timer sound' : 'Mute end-of-timer sound'}
            </Button>
            <Button icon={Minimize2} onClick={() => setFullscreen(false)}>
              Exit fullscreen
            </Button>
            <Button tone="danger" onClick={() => void endFocus('cancelled')}>
              End focus
            </Button>
          </div>
          <p className="focus-fullscreen__hint">Press Esc to exit fullscreen</p>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
