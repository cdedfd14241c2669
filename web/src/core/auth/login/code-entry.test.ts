import { describe, expect, it } from 'vitest';
import { formatLoginCode, loginCodeDigits } from './code-entry';

describe('formatLoginCode', () => {
  it.each([
    ['', ''],
    ['1', '1'],
    ['123', '123'],
    ['1234', '123 4'],
    ['123456', '123 456'],
    ['123 456', '123 456'],
    ['12a3-45 6', '123 456'],
    ['1234567890', '123 456'],
    ['abc', ''],
  ])('shows %j as %j', (typed, shown) => {
    expect(formatLoginCode(typed)).toBe(shown);
  });

  it('sends the digits without the space', () => {
    expect(loginCodeDigits('123 456')).toBe('123456');
  });
});
