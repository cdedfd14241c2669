// The process facility.
import { invoke } from './core';

/** Restarts the application (after an installed update). */
export function relaunch(): Promise<void> {
  return invoke('plugin:process|restart');
}
