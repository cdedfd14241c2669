import { describe, expect, it } from 'vitest';
import { SERVER_ORIGIN, WEB_APP_ORIGIN } from './config';

describe('build-time settings', () => {
  it('default to the local profile on port 3000', () => {
    expect(SERVER_ORIGIN).toBe('http://localhost:3000');
    expect(WEB_APP_ORIGIN).toBe('http://localhost:3000');
  });
});
