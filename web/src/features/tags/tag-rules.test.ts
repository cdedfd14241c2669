import { describe, expect, it } from 'vitest';
import { tagNameFrom, usageLabel } from './tag-rules';

describe('tagNameFrom', () => {
  it.each([
    ['  #design-review ', { name: 'design-review' }],
    ['Backend_API2', { name: 'Backend_API2' }],
    ['', { error: 'Type a name for the tag' }],
    ['#', { error: 'Type a name for the tag' }],
    ['2fa', { error: 'A tag starts with a letter' }],
    ['two words', { error: 'Use only letters, digits, hyphens and underscores — no spaces' }],
    ['café', { error: 'Use only letters, digits, hyphens and underscores — no spaces' }],
    ['a'.repeat(61), { error: 'A tag has at most 60 characters' }],
  ])('reads %j', (typed, expected) => {
    expect(tagNameFrom(typed)).toEqual(expected);
  });
});

describe('usageLabel', () => {
  it.each([
    [0, 'Not used yet'],
    [1, 'Used once'],
    [2, 'Used 2 times'],
    [12345, 'Used 12,345 times'],
  ])('%i reads %s', (count, label) => {
    expect(usageLabel(count)).toBe(label);
  });
});
