import { describe, expect, it } from 'vitest';
import { offersOfflineCopy } from './offline-copy';

describe('offersOfflineCopy', () => {
  it.each([
    ['stored text continues the live text', 'Plan for Q3\nHire two people', 'Plan for Q3', true],
    ['the same text with other spacing', 'Plan   for\nQ3', 'Plan for Q3', false],
    ['stored text continues it once whitespace is collapsed', 'Plan  for Q3  and more', 'Plan for\nQ3', true],
    ['the live text differs elsewhere', 'Plan for Q4 and more', 'Plan for Q3', false],
    ['the live text is the longer one', 'Plan', 'Plan for Q3', false],
  ])('%s', (_case, stored, live, expected) => {
    expect(offersOfflineCopy(stored, live)).toBe(expected);
  });
});
