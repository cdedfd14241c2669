import { describe, expect, it } from 'vitest';
import { confirmsWorkspaceUrl } from './deletion-confirmation';

describe('confirming a deletion by the workspace URL', () => {
  it.each([
    ['acme', true],
    ['  ACME ', true],
    ['acm', false],
    ['acme-2', false],
    ['/w/acme', false],
    ['', false],
  ])('"%s" confirms acme: %s', (typed, confirms) => {
    expect(confirmsWorkspaceUrl(typed, 'acme')).toBe(confirms);
  });
});
