import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { apiClient } from './api-client';
import { RECHECK_DELAYS_MS, checkServerNow, getReachability } from './server-reachability';

let server: FakeServer;
let healthUp: boolean;

/** Lets the fake server's answers and everything waiting on them run, without moving the clock. */
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
  server = installFakeFetch();
  healthUp = false;
  server.on('GET', '/health', () => (healthUp ? { body: { version: 'dev' } } : 'network-error'));
  server.on('GET', '/v1/me', () => (healthUp ? { body: { data: 'me' } } : 'network-error'));
});

afterEach(async () => {
  // Leave the watch as every test finds it: the server reachable.
  healthUp = true;
  const checked = checkServerNow();
  await settle();
  await checked;
  vi.useRealTimers();
});

describe('server reachability', () => {
  it('stays reachable when a call fails but /health answers', async () => {
    server.once('GET', '/v1/me', 'network-error');
    healthUp = true;
    await expect(apiClient.get('/me')).rejects.toMatchObject({ code: 'NETWORK_ERROR' });
    await settle();
    expect(server.requestsTo('GET', '/health')).toHaveLength(1);
    expect(getReachability().status).toBe('reachable');
  });

  it('turns unreachable when /health fails too, checks again with growing pauses, and counts the return', async () => {
    const returnsBefore = getReachability().returns;
    await expect(apiClient.get('/me')).rejects.toMatchObject({ code: 'NETWORK_ERROR' });
    await settle();
    expect(getReachability().status).toBe('unreachable');
    expect(server.requestsTo('GET', '/health')).toHaveLength(1);

    // Each pause is longer than the one before; nothing is asked in between.
    for (const [index, delay] of RECHECK_DELAYS_MS.slice(0, 3).entries()) {
      await vi.advanceTimersByTimeAsync(delay - 1);
      expect(server.requestsTo('GET', '/health')).toHaveLength(index + 1);
      await vi.advanceTimersByTimeAsync(1);
      await settle();
      expect(server.requestsTo('GET', '/health')).toHaveLength(index + 2);
    }
    expect(getReachability().status).toBe('unreachable');

    healthUp = true;
    await vi.advanceTimersByTimeAsync(RECHECK_DELAYS_MS[3]!);
    await settle();
    expect(getReachability()).toMatchObject({ status: 'reachable', returns: returnsBefore + 1 });
  });

  it('is reachable again as soon as an ordinary call gets an answer', async () => {
    await expect(apiClient.get('/me')).rejects.toMatchObject({ code: 'NETWORK_ERROR' });
    await settle();
    expect(getReachability().status).toBe('unreachable');
    healthUp = true;
    await apiClient.get('/me');
    expect(getReachability().status).toBe('reachable');
  });
});
