import { afterEach, describe, expect, it, vi } from 'vitest';
import { SERVER_ORIGIN, WEB_APP_ORIGIN, resolveServerOrigin } from './config';

describe('build-time settings', () => {
  it('default to the local profile on port 3000', () => {
    expect(SERVER_ORIGIN).toBe('http://localhost:3000');
    expect(WEB_APP_ORIGIN).toBe('http://localhost:3000');
  });
});

describe('run-time server origin', () => {
  const fallback = 'http://localhost:3000';

  it.each([
    [{ serverOrigin: 'http://192.168.1.20:3100' }, 'http://192.168.1.20:3100'],
    [{ serverOrigin: 'https://zobrin.lan/' }, 'https://zobrin.lan'],
    [{ serverOrigin: 'http://localhost:4000/ignored/path?x=1' }, 'http://localhost:4000'],
    [undefined, fallback],
    [{}, fallback],
    [{ serverOrigin: '' }, fallback],
    [{ serverOrigin: 42 }, fallback],
    [{ serverOrigin: 'not an address' }, fallback],
    [{ serverOrigin: 'javascript:alert(1)' }, fallback],
    [{ serverOrigin: 'zobrin-app://localhost' }, fallback],
  ])('from %j gives %s', (runtime, expected) => {
    expect(resolveServerOrigin(runtime, fallback)).toBe(expected);
  });

  describe('handed to the page before the entry module runs', () => {
    afterEach(() => {
      delete window.__ZOBRIN_CONFIG__;
      vi.resetModules();
    });

    it('is the origin every API call goes to', async () => {
      window.__ZOBRIN_CONFIG__ = { serverOrigin: 'http://127.0.0.1:3456' };
      vi.resetModules();
      const config = await import('./config');
      expect(config.SERVER_ORIGIN).toBe('http://127.0.0.1:3456');
    });
  });
});
