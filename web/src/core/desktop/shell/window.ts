// The current shell window.
import { invoke, shellBridge } from './core';
import type { LogicalSize } from './dpi';

export function currentWindowLabel(): string {
  return shellBridge().label;
}

/** Resizes the current window (granted to the quick panel only). */
export function setWindowSize(size: LogicalSize): Promise<void> {
  return invoke('plugin:window|set_size', {
    label: currentWindowLabel(),
    value: { type: size.type, width: size.width, height: size.height },
  });
}
