// Command channel to the shell, and access to the object the shell injects into every web view before any page
// script runs. Its presence is how the client knows it runs inside the shell; only the shell-interface modules
// in this folder talk to it.

export interface ShellBridge {
  /** Sends a command with its named arguments; resolves with the JSON reply, rejects with the error text. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Subscribes to a shell event; the handler receives the event's payload. Returns an id for `unlisten`. */
  listen(event: string, handler: (payload: unknown) => void): number;
  unlisten(id: number): void;
  /** The window's label: "main" or "quick". */
  readonly label: string;
}

declare global {
  interface Window {
    __ZOBRIN_SHELL__?: ShellBridge;
  }
}

export function shellBridge(): ShellBridge {
  const bridge = window.__ZOBRIN_SHELL__;
  if (!bridge) throw new Error('The desktop shell is not present');
  return bridge;
}

export function invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  return shellBridge().invoke(command, args) as Promise<T>;
}
