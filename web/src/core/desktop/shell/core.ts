// Command channel to the shell.
import { shellBridge } from './bridge';

export function invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  return shellBridge().invoke(command, args) as Promise<T>;
}
