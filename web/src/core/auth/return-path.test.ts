import { describe, expect, it } from 'vitest';
import { safeReturnPath, storeOAuthReturnPath, takeOAuthReturnPath } from './return-path';

describe('return paths', () => {
  it.each([
    ['/', '/'],
    ['/w/acme/tasks?x=1#a', '/w/acme/tasks?x=1#a'],
    ['/cli-auth?port=5000', '/cli-auth?port=5000'],
    ['//elsewhere.example', '/'],
    ['https://elsewhere.example/', '/'],
    ['javascript:alert(1)', '/'],
    ['tasks', '/'],
    ['', '/'],
    [null, '/'],
  ])('accepts %j as %j', (value, expected) => {
    expect(safeReturnPath(value)).toBe(expected);
  });

  it('keeps only a safe provider return point, and reads it once', () => {
    storeOAuthReturnPath('//elsewhere.example');
    expect(sessionStorage.getItem('zobrin_oauth_return_to')).toBeNull();

    storeOAuthReturnPath('/w/acme/settings/connectors');
    expect(takeOAuthReturnPath()).toBe('/w/acme/settings/connectors');
    expect(takeOAuthReturnPath()).toBe('/');
  });

  it('ignores an unsafe return point that reached storage some other way', () => {
    sessionStorage.setItem('zobrin_oauth_return_to', '//elsewhere.example');
    expect(takeOAuthReturnPath()).toBe('/');
  });
});
