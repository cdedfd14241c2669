// A fake desktop shell for tests: installs `window.__ZOBRIN_SHELL__`, records every command, answers commands
// with configured replies (null by default), and lets the test emit shell events to the page's listeners.
//
//   const shell = installFakeShell({ label: 'main' });
//   shell.reply('plugin:updater|check', () => ({ rid: 1, version: '1.2.0', currentVersion: '1.1.0' }));
//   shell.emit('zobrin://deep-link', 'zobrin://auth/callback?code=abc');
//   shell.invocationsOf('plugin:zobrin-mobile|sync_tokens')  // → recorded argument objects
//
// Installed for the current test only: it is removed when the test finishes.
import { onTestFinished } from 'vitest';
import type { ShellBridge } from '../core/desktop/shell/core';

export interface Invocation {
  command: string;
  args: Record<string, unknown> | undefined;
}

/** A reply value, or a function computing it; a function that throws makes the command fail. */
export type ShellReply = unknown | ((args: Record<string, unknown> | undefined) => unknown);

export interface FakeShell {
  readonly invocations: Invocation[];
  invocationsOf(command: string): Array<Record<string, unknown> | undefined>;
  reply(command: string, reply: ShellReply): FakeShell;
  /** Makes the command fail with the given error text. */
  fail(command: string, errorText: string): FakeShell;
  /** Delivers an event to every page listener of that name. */
  emit(event: string, payload?: unknown): void;
  /** Names of the events that currently have listeners. */
  listenedEvents(): string[];
}

export function installFakeShell(options: { label?: string } = {}): FakeShell {
  const invocations: Invocation[] = [];
  const replies = new Map<string, (args: Record<string, unknown> | undefined) => unknown>();
  const listeners = new Map<number, { event: string; handler: (payload: unknown) => void }>();
  let nextListenerId = 1;

  const bridge: ShellBridge = {
    label: options.label ?? 'main',
    async invoke(command, args) {
      invocations.push({ command, args });
      const reply = replies.get(command);
      return reply ? reply(args) : null;
    },
    listen(event, handler) {
      const id = nextListenerId++;
      listeners.set(id, { event, handler });
      return id;
    },
    unlisten(id) {
      listeners.delete(id);
    },
  };
  window.__ZOBRIN_SHELL__ = bridge;
  onTestFinished(() => {
    delete window.__ZOBRIN_SHELL__;
  });

  const shell: FakeShell = {
    invocations,
    invocationsOf(command) {
      return invocations.filter((i) => i.command === command).map((i) => i.args);
    },
    reply(command, reply) {
      replies.set(command, typeof reply === 'function' ? (reply as (args: unknown) => unknown) : () => reply);
      return shell;
    },
    fail(command, errorText) {
      replies.set(command, () => {
        // The real bridge rejects with the error text itself.
        throw errorText;
      });
      return shell;
    },
    emit(event, payload = null) {
      for (const listener of [...listeners.values()]) if (listener.event === event) listener.handler(payload);
    },
    listenedEvents() {
      return [...new Set([...listeners.values()].map((l) => l.event))];
    },
  };
  return shell;
}
