import { describe, expect, it } from 'vitest';
import { addressUnderSlug, slugProblem } from './slug-rules';

describe('slugProblem', () => {
  it.each([
    ['ab', 'URL must be 3–63 characters'],
    ['a'.repeat(64), 'URL must be 3–63 characters'],
    ['Acme', 'Only lowercase letters, numbers, and hyphens'],
    ['acme_labs', 'Only lowercase letters, numbers, and hyphens'],
    ['-acme', 'Cannot start or end with a hyphen'],
    ['acme-', 'Cannot start or end with a hyphen'],
    ['acme--labs', 'No consecutive hyphens'],
    ['12345', 'Must contain at least one letter'],
    ['help', 'This URL is reserved'],
    ['v1x', null],
    ['acme-labs-2', null],
  ])('%s → %s', (slug, message) => {
    expect(slugProblem(slug)).toBe(message);
  });
});

describe('addressUnderSlug', () => {
  it('keeps the rest of the path, the query and the fragment', () => {
    expect(addressUnderSlug({ pathname: '/w/acme/settings/workspace', search: '?tab=logo', hash: '#top' }, 'acme-labs')).toBe(
      '/w/acme-labs/settings/workspace?tab=logo#top',
    );
    expect(addressUnderSlug({ pathname: '/w/acme', search: '', hash: '' }, 'zen')).toBe('/w/zen');
  });
});
