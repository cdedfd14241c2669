// The focus-mode holder's value and the hook that reads it; the holder itself is FocusModeProvider.
import { createContext, useContext } from 'react';
import type { DndState, FocusStartRequest } from './focus-api';
import type { FocusSprint } from './focus-math';

export interface FocusModeValue {
  /** The sprint not yet ended, or null. */
  sprint: FocusSprint | null;
  remainingSeconds: number;
  isFocusing: boolean;
  isFullscreen: boolean;
  setFullscreen(value: boolean): void;
  /** Mutes the end-of-timer sound. */
  muted: boolean;
  setMuted(value: boolean): void;
  startFocus(request: FocusStartRequest): Promise<FocusSprint>;
  endFocus(reason: 'completed' | 'cancelled'): Promise<void>;
  dnd: DndState;
  /** Silent mode for the given minutes, or off with null. */
  setDnd(minutes: number | null): Promise<void>;
  refreshDnd(): Promise<void>;
}

export const FocusModeContext = createContext<FocusModeValue | null>(null);

export function useFocusMode(): FocusModeValue {
  const value = useContext(FocusModeContext);
  if (!value) throw new Error('useFocusMode must be inside FocusModeProvider');
  return value;
}
