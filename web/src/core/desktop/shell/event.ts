// Event channel from the shell.
import { shellBridge } from './core';

export type UnlistenFn = () => void;

export function listen<T>(event: string, handler: (payload: T) => void): UnlistenFn {
  const bridge = shellBridge();
  const id = bridge.listen(event, (payload) => handler(payload as T));
  return () => bridge.unlisten(id);
}
