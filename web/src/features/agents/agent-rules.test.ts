import { describe, expect, it } from 'vitest';
import { budgetBar, envFileText, followSlug, formatTokens, formatUsd, HOOK_UP_COMMAND, parseBudget, slugFrom } from './agent-rules';

describe('slugs', () => {
  it('derives the slug from the name', () => {
    expect(slugFrom('Claude Code — backend repo')).toBe('claude-code-backend-repo');
    expect(slugFrom('  --CI Bot!! ')).toBe('ci-bot');
    expect(slugFrom('x'.repeat(70))).toHaveLength(64);
    expect(slugFrom(`${'a'.repeat(63)} b`)).toBe('a'.repeat(63));
  });

  it('follows the name until the slug is edited by hand', () => {
    let name = '';
    let slug = '';
    for (const next of ['C', 'Cl', 'Claude Code']) {
      slug = followSlug(name, slug, next);
      name = next;
    }
    expect(slug).toBe('claude-code');
    slug = 'my-bot';
    expect(followSlug(name, slug, 'Claude Code — backend repo')).toBe('my-bot');
  });
});

describe('formats', () => {
  it.each([
    [150.4, '$150'],
    [12.345, '$12.35'],
    [0, '$0.00'],
    [100, '$100'],
    [1234.5, '$1,235'],
  ])('money %s → %s', (amount, text) => {
    expect(formatUsd(amount)).toBe(text);
  });

  it.each([
    [1_234_567, '1.2M'],
    [1_500, '1.5k'],
    [999, '999'],
  ])('tokens %s → %s', (count, text) => {
    expect(formatTokens(count)).toBe(text);
  });
});

describe('budgets', () => {
  it('fills and reddens the bar once the spend reaches the budget', () => {
    expect(budgetBar(100, 100)).toEqual({ percent: 100, over: true });
    expect(budgetBar(25, 100)).toEqual({ percent: 25, over: false });
    expect(budgetBar(300, 100)).toEqual({ percent: 100, over: true });
  });

  it.each([
    ['', { value: null }],
    ['  40 ', { value: 40 }],
    ['12.5', { value: 12.5 }],
    ['-3', { error: 'Budget must be a non-negative number' }],
    ['lots', { error: 'Budget must be a non-negative number' }],
  ])('%j → %j', (text, result) => {
    expect(parseBudget(text)).toEqual(result);
  });
});

it('keeps the token out of the hook-up command', () => {
  expect(envFileText('zag_secret')).toBe('ZOBRIN_API_TOKEN=zag_secret\n');
  expect(HOOK_UP_COMMAND).not.toContain('zag_');
  expect(HOOK_UP_COMMAND).toContain('-- zobrin mcp');
});
