/** Rate-card scopes, states, amounts and checks as the rate-cards page states them. */

export interface RateCard {
  rate_card_id: string;
  actor_id: string | null;
  project_id: string | null;
  client_id: string | null;
  team_id: string | null;
  currency: string;
  cost_rate_minor: number | null;
  bill_rate_minor: number | null;
  effective_from: string;
  effective_to: string | null;
}

export type RateScope = 'member_project' | 'member' | 'project' | 'client' | 'team' | 'workspace';
type TargetKey = 'actor_id' | 'project_id' | 'client_id' | 'team_id';

/** Each scope with its label, precedence (higher wins) and the targets it needs, most specific first. */
export const SCOPES: readonly { scope: RateScope; label: string; precedence: number; needs: readonly TargetKey[] }[] = [
  { scope: 'member_project', label: 'A member on one project', precedence: 5, needs: ['actor_id', 'project_id'] },
  { scope: 'member', label: 'A member', precedence: 4, needs: ['actor_id'] },
  { scope: 'project', label: 'A project', precedence: 3, needs: ['project_id'] },
  { scope: 'client', label: 'A client', precedence: 2, needs: ['client_id'] },
  { scope: 'team', label: 'A department', precedence: 1, needs: ['team_id'] },
  { scope: 'workspace', label: 'Workspace default', precedence: 0, needs: [] },
];

export const scopeInfo = (scope: RateScope) => SCOPES.find((entry) => entry.scope === scope)!;

/** A card's scope, decided from which ids are set. */
export function scopeOf(card: Pick<RateCard, TargetKey>): RateScope {
  if (card.actor_id && card.project_id) return 'member_project';
  if (card.actor_id) return 'member';
  if (card.project_id) return 'project';
  if (card.client_id) return 'client';
  if (card.team_id) return 'team';
  return 'workspace';
}

export type CardState = { label: 'Scheduled' | 'Active' | 'Ended'; color: string };

/** Against today's local date: starts later → Scheduled; has an end on or before today → Ended; else Active. */
export function cardState(card: Pick<RateCard, 'effective_from' | 'effective_to'>, today: string): CardState {
  if (card.effective_from > today) return { label: 'Scheduled', color: 'var(--reed)' };
  if (card.effective_to !== null && card.effective_to <= today) return { label: 'Ended', color: 'var(--silver)' };
  return { label: 'Active', color: 'var(--moss)' };
}

/** Minor units in the card's currency, at most two decimals; an unknown code shows the amount and the code. */
export function formatRate(minor: number | null, currency: string): string {
  if (minor === null) return '—';
  try {
    return new Intl.NumberFormat('en', { style: 'currency', currency, minimumFractionDigits: 0, maximumFractionDigits: 2 }).format(minor / 100);
  } catch {
    return `${(minor / 100).toFixed(2)} ${currency}`;
  }
}

export interface Names {
  members: Map<string, string>;
  projects: Map<string, string>;
  clients: Map<string, string>;
  teams: Map<string, string>;
}

export function targetLabel(card: Pick<RateCard, TargetKey>, names: Names): string {
  const member = card.actor_id ? (names.members.get(card.actor_id) ?? 'Member') : '';
  const project = card.project_id ? (names.projects.get(card.project_id) ?? 'Project') : '';
  switch (scopeOf(card)) {
    case 'member_project':
      return `${member} on ${project}`;
    case 'member':
      return member;
    case 'project':
      return project;
    case 'client':
      return names.clients.get(card.client_id!) ?? 'Client';
    case 'team':
      return names.teams.get(card.team_id!) ?? 'Department';
    default:
      return 'Workspace default';
  }
}

export interface RateForm {
  scope: RateScope;
  actor_id: string;
  project_id: string;
  client_id: string;
  team_id: string;
  currency: string;
  cost: string;
  bill: string;
  from: string;
  to: string;
}

/** Whether the scope's targets are all picked (saving waits for them). */
export const targetsPicked = (form: RateForm) => scopeInfo(form.scope).needs.every((key) => form[key] !== '');

/** A typed amount as minor units; null when blank; undefined when it is not digits with at most two decimals. */
export function amountMinor(text: string): number | null | undefined {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  if (!/^\d+(\.\d{1,2})?$/.test(trimmed)) return undefined;
  return Math.round(Number(trimmed) * 100);
}

/** The terms to send, or the first failed check (amounts, one of them, the end after the start, the currency). */
export function checkedTerms(form: RateForm): { error: string } | { terms: Record<string, unknown> } {
  const cost = amountMinor(form.cost);
  if (cost === undefined) return { error: 'Cost rate must be an amount like 150 or 62.50' };
  const bill = amountMinor(form.bill);
  if (bill === undefined) return { error: 'Bill rate must be an amount like 150 or 62.50' };
  if (cost === null && bill === null) return { error: 'Set at least one of the cost or bill rate' };
  if (form.to !== '' && form.to <= form.from) return { error: 'The end date must be after the start date' };
  if (!/^[A-Z]{3}$/.test(form.currency)) return { error: 'Currency must be a 3-letter code like USD or EUR' };
  return { terms: { currency: form.currency, cost_rate_minor: cost, bill_rate_minor: bill, effective_from: form.from, effective_to: form.to === '' ? null : form.to } };
}

/** The ids a new card is aimed at: those its scope uses, the others null. */
export function targetIds(form: RateForm): Record<TargetKey, string | null> {
  const needs = scopeInfo(form.scope).needs;
  const pick = (key: TargetKey) => (needs.includes(key) ? form[key] : null);
  return { actor_id: pick('actor_id'), project_id: pick('project_id'), client_id: pick('client_id'), team_id: pick('team_id') };
}

/** A form filled from a card (for editing) or blank (for a new card). */
export function formFor(card: RateCard | null, today: string): RateForm {
  if (!card) return { scope: 'workspace', actor_id: '', project_id: '', client_id: '', team_id: '', currency: 'USD', cost: '', bill: '', from: today, to: '' };
  const amount = (minor: number | null) => (minor === null ? '' : String(minor / 100));
  return {
    scope: scopeOf(card), actor_id: card.actor_id ?? '', project_id: card.project_id ?? '', client_id: card.client_id ?? '', team_id: card.team_id ?? '',
    currency: card.currency, cost: amount(card.cost_rate_minor), bill: amount(card.bill_rate_minor), from: card.effective_from, to: card.effective_to ?? '',
  };
}
