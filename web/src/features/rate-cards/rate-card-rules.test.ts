import { describe, expect, it } from 'vitest';
import { amountMinor, cardState, checkedTerms, formatRate, formFor, type RateForm, targetIds, targetLabel, targetsPicked } from './rate-card-rules';

const form = (changes: Partial<RateForm>): RateForm => ({ ...formFor(null, '2026-03-02'), ...changes });

describe('amounts', () => {
  it.each([
    ['62.5', 6250],
    ['62.50', 6250],
    ['150', 15000],
    ['0.07', 7],
    ['', null],
    ['62.505', undefined],
    ['-5', undefined],
    ['1e3', undefined],
    ['12,5', undefined],
  ])('%j → %s', (text, minor) => {
    expect(amountMinor(text)).toBe(minor);
  });
});

describe('checkedTerms', () => {
  it.each([
    [{ cost: '62.505', bill: 'abc', currency: 'X' }, 'Cost rate must be an amount like 150 or 62.50'],
    [{ cost: '60', bill: 'abc' }, 'Bill rate must be an amount like 150 or 62.50'],
    [{ currency: 'X', to: '2020-01-01' }, 'Set at least one of the cost or bill rate'],
    [{ cost: '60', to: '2026-03-02', currency: 'X' }, 'The end date must be after the start date'],
    [{ cost: '60', currency: 'US' }, 'Currency must be a 3-letter code like USD or EUR'],
  ])('first failure of %j is %s', (changes, error) => {
    expect(checkedTerms(form(changes))).toEqual({ error });
  });

  it('sends amounts in minor units and a blank end as null', () => {
    expect(checkedTerms(form({ cost: '62.5', bill: '' }))).toEqual({
      terms: { currency: 'USD', cost_rate_minor: 6250, bill_rate_minor: null, effective_from: '2026-03-02', effective_to: null },
    });
  });
});

describe('cardState', () => {
  it.each([
    [{ effective_from: '2026-03-03', effective_to: null }, 'Scheduled'],
    [{ effective_from: '2026-01-01', effective_to: '2026-03-02' }, 'Ended'],
    [{ effective_from: '2026-01-01', effective_to: '2026-03-03' }, 'Active'],
    [{ effective_from: '2026-03-02', effective_to: null }, 'Active'],
  ])('%j is %s on 2 March', (card, label) => {
    expect(cardState(card, '2026-03-02').label).toBe(label);
  });
});

describe('formatRate', () => {
  it('formats in the currency with at most two decimals, "—" for none, and falls back for an unknown code', () => {
    expect(formatRate(6250, 'USD')).toBe('$62.5');
    expect(formatRate(15000, 'EUR')).toBe('€150');
    expect(formatRate(null, 'USD')).toBe('—');
    expect(formatRate(6250, '$$$')).toBe('62.50 $$$');
  });
});

describe('targets', () => {
  const names = { members: new Map([['a1', 'Ana']]), projects: new Map([['p1', 'Website']]), clients: new Map(), teams: new Map() };
  it('names a card by its scope with fallbacks', () => {
    expect(targetLabel({ actor_id: 'a1', project_id: 'p1', client_id: null, team_id: null }, names)).toBe('Ana on Website');
    expect(targetLabel({ actor_id: null, project_id: null, client_id: 'c9', team_id: null }, names)).toBe('Client');
    expect(targetLabel({ actor_id: null, project_id: null, client_id: null, team_id: 't9' }, names)).toBe('Department');
    expect(targetLabel({ actor_id: null, project_id: null, client_id: null, team_id: null }, names)).toBe('Workspace default');
  });

  it('cannot save a member-on-project card until both are picked, and sends only the ids its scope uses', () => {
    expect(targetsPicked(form({ scope: 'member_project', actor_id: 'a1' }))).toBe(false);
    expect(targetsPicked(form({ scope: 'member_project', actor_id: 'a1', project_id: 'p1' }))).toBe(true);
    expect(targetIds(form({ scope: 'member', actor_id: 'a1', project_id: 'p1' }))).toEqual({ actor_id: 'a1', project_id: null, client_id: null, team_id: null });
  });
});
