import { IconButton } from '../../core/ui/button';
import { Maximize2, Square } from '../../core/ui/icons';
import { formatCountdown } from './focus-math';
import { useFocusMode } from './focus-mode-context';
import { FocusRing } from './focus-ring';
import './focus.css';

/** The session header's focus timer while a sprint runs: an 18-pixel ring, M:SS, fullscreen and end. */
export function FocusHeaderTimer() {
  const { sprint, remainingSeconds, isFocusing, setFullscreen, endFocus } = useFocusMode();
  if (!sprint || !isFocusing) return null;
  return (
    <div className="focus-header-timer" role="timer" aria-label="Focus time left">
      <FocusRing sprint={sprint} remaining={remainingSeconds} size={18} />
      <span className="focus-header-timer__time">{formatCountdown(remainingSeconds)}</span>
      <IconButton icon={Maximize2} label="Enter fullscreen" size="sm" onClick={() => setFullscreen(true)} />
      <IconButton icon={Square} label="End focus" size="sm" onClick={() => void endFocus('cancelled')} />
    </div>
  );
}
