import { useState } from 'react';
import { IconButton } from '../../core/ui/button';
import { Maximize2, Square, Timer } from '../../core/ui/icons';
import { FocusDialog } from './focus-dialog';
import { formatCountdown } from './focus-math';
import { useFocusMode } from './focus-mode-context';
import { FocusRing } from './focus-ring';
import './focus.css';

/**
 * The session header's focus control. While a sprint runs: an 18-pixel ring, the time left as M:SS, "Enter
 * fullscreen" and "End focus". Otherwise a timer button that opens "Start Focus Mode".
 */
export function FocusHeaderControl() {
  const { sprint, remainingSeconds, isFocusing, setFullscreen, endFocus } = useFocusMode();
  const [dialogOpen, setDialogOpen] = useState(false);
  if (!sprint || !isFocusing) {
    return (
      <>
        <IconButton icon={Timer} label="Start focus" size="sm" onClick={() => setDialogOpen(true)} />
        {dialogOpen && <FocusDialog open onOpenChange={setDialogOpen} />}
      </>
    );
  }
  return (
    <div className="focus-header-timer" role="timer" aria-label="Focus time left">
      <FocusRing sprint={sprint} remaining={remainingSeconds} size={18} />
      <span className="focus-header-timer__time">{formatCountdown(remainingSeconds)}</span>
      <IconButton icon={Maximize2} label="Enter fullscreen" size="sm" onClick={() => setFullscreen(true)} />
      <IconButton icon={Square} label="End focus" size="sm" onClick={() => void endFocus('cancelled')} />
    </div>
  );
}
