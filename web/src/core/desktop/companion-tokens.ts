// Mirrors the token pair to the shell, which keeps its own copy for its native parts. Fire-and-forget: the page
// never waits for the shell, and a failing shell behaves as if absent.
import { isDesktop } from './shell-presence';

async function invokeIgnoringFailure(command: string, args?: Record<string, unknown>): Promise<void> {
  if (!isDesktop()) return;
  try {
    const { invoke } = await import('./shell/core');
    await invoke(command, args);
  } catch {
    // The client behaves as in a browser for this action.
  }
}

export function syncTokensToCompanion(accessToken: string, refreshToken: string): Promise<void> {
  return invokeIgnoringFailure('plugin:zobrin-mobile|sync_tokens', { payload: { accessToken, refreshToken } });
}

export function clearCompanionTokens(): Promise<void> {
  return invokeIgnoringFailure('plugin:zobrin-mobile|clear_tokens');
}
