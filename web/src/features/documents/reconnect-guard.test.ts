import { describe, expect, it } from 'vitest';
import { FLOODING_MESSAGE, REFUSED_FALLBACK_MESSAGE, ReconnectGuard } from './reconnect-guard';

describe('ReconnectGuard', () => {
  it('stops at once on a refusal (4001), with the reason or the fallback text', () => {
    expect(new ReconnectGuard().closed(4001, 'Sign-in expired', 0)).toBe('Sign-in expired');
    expect(new ReconnectGuard().closed(4001, '', 0)).toBe(REFUSED_FALLBACK_MESSAGE);
  });

  it('stops after the fifth of six closes within ten seconds', () => {
    const guard = new ReconnectGuard();
    const outcomes = [0, 1000, 2000, 3000, 4000, 5000].map((at) => guard.closed(1006, '', at));
    expect(outcomes).toEqual([null, null, null, null, FLOODING_MESSAGE, FLOODING_MESSAGE]);
    expect(FLOODING_MESSAGE).toBe('Lost connection 5 times in a row. Auto-reconnect paused to avoid flooding the server.');
  });

  it('counts only the closes of the last ten seconds', () => {
    const guard = new ReconnectGuard();
    expect([0, 3000, 6000, 9000, 12_000, 15_000].map((at) => guard.closed(1006, '', at))).toEqual([null, null, null, null, null, null]);
  });

  it('starts counting again after a successful connection', () => {
    const guard = new ReconnectGuard();
    for (const at of [0, 100, 200, 300]) guard.closed(1006, '', at);
    guard.opened();
    expect(guard.closed(1006, '', 400)).toBeNull();
  });
});
