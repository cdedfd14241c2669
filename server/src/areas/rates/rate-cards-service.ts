import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { badRequest, forbidden, found, notFound } from '../../infra/errors.js';
import { addDays, localDate } from '../../infra/local-time.js';
import type { UsersRepository } from '../accounts/users-repository.js';
import { viewerZone } from '../reports/viewer-zone.js';
import type { MemberRow, WorkspacesRepository } from '../workspaces/workspaces-repository.js';
import type { RateCardRow, RateCardsRepository, RateTerms } from './rate-cards-repository.js';
import { PRECEDENCE, type RateTarget, scopeOf } from './rate-scope.js';

/** Largest hourly rate in minor units (ten million units of any currency). */
export const MAX_RATE_MINOR = 1_000_000_000;

export interface RateCardRequest extends Partial<RateTarget>, RateTerms {}

/** A session as the stamper needs it. */
export interface StampableEntry {
  session_id: string;
  workspace_id: string;
  actor_id: string;
  project_id: string | null;
  started_at: string;
}

const isManager = (member: MemberRow) => member.role === 'owner' || member.role === 'admin';

/** The checks of a card's terms, first failure wins (the same order as the page's). */
export function termsProblem(terms: RateTerms): string | null {
  if (terms.cost_rate_minor === null && terms.bill_rate_minor === null) return 'Set at least one of the cost or bill rate';
  if (terms.effective_to !== null && terms.effective_to <= terms.effective_from) return 'The end date must be after the start date';
  if (!/^[A-Z]{3}$/.test(terms.currency)) return 'Currency must be a 3-letter code like USD or EUR';
  return null;
}

/**
 * Rate cards (owners and admins only) and the pricing of time entries. An entry is stamped once, with the
 * card in force on its local day when it is written; a card made or changed later prices only the entries in
 * its period that carry no stamp yet, so back-dating fills gaps and never restates money already recorded.
 */
export class RateCardsService {
  constructor(
    private readonly deps: { db: Db; clock: Clock; rates: RateCardsRepository; users: UsersRepository; workspaces: WorkspacesRepository },
  ) {}

  list(member: MemberRow) {
    this.requireManager(member);
    return this.deps.rates.list(member.workspace_id).map(rateCardRecord);
  }

  create(member: MemberRow, request: RateCardRequest) {
    this.requireManager(member);
    const target: RateTarget = {
      actor_id: request.actor_id ?? null, project_id: request.project_id ?? null, client_id: request.client_id ?? null, team_id: request.team_id ?? null,
    };
    if (scopeOf(target) === null) throw badRequest('A rate card applies to one member, project, client or department, a member on one project, or the whole workspace');
    const terms = this.checkedTerms(request);
    this.checkTargets(member.workspace_id, target);
    const now = isoAt(this.deps.clock.now());
    const card = this.deps.db.transaction(() => {
      const row = this.deps.rates.insert(member.workspace_id, target, terms, now);
      this.priceUnstamped(member.workspace_id, row, now);
      return row;
    })();
    return rateCardRecord(card);
  }

  update(member: MemberRow, rateCardId: string, request: RateTerms) {
    this.requireManager(member);
    const existing = found(this.deps.rates.find(member.workspace_id, rateCardId), 'Rate card');
    const terms = this.checkedTerms(request);
    const now = isoAt(this.deps.clock.now());
    const card = this.deps.db.transaction(() => {
      const row = this.deps.rates.update(member.workspace_id, existing.rate_card_id, terms, now);
      this.priceUnstamped(member.workspace_id, row, now);
      return row;
    })();
    return rateCardRecord(card);
  }

  remove(member: MemberRow, rateCardId: string): void {
    this.requireManager(member);
    const existing = found(this.deps.rates.find(member.workspace_id, rateCardId), 'Rate card');
    this.deps.rates.remove(member.workspace_id, existing.rate_card_id);
  }

  /** Stamps the card in force on a just-written entry; an entry no card covers stays unpriced. */
  stamp(entry: StampableEntry, now: string): void {
    const card = this.deps.rates.cardInForce({ workspaceId: entry.workspace_id, actorId: entry.actor_id, projectId: entry.project_id, day: this.entryDay(entry) });
    if (card) this.deps.rates.stamp(entry.session_id, card, now);
  }

  /** Entries in the card's period without a stamp get the card in force for them (this one or a more specific one). */
  private priceUnstamped(workspaceId: string, card: RateCardRow, now: string): void {
    // A day either side of the period: each entry's own zone decides its day, and the lookup checks it exactly.
    const start = `${addDays(card.effective_from, -1)}T00:00:00.000Z`;
    const end = card.effective_to ? `${addDays(card.effective_to, 1)}T00:00:00.000Z` : isoAt(this.deps.clock.now() + 86_400_000);
    for (const entry of this.deps.rates.unrated(workspaceId, start, end)) this.stamp({ ...entry, workspace_id: workspaceId }, now);
  }

  private entryDay(entry: StampableEntry): string {
    const member = this.deps.workspaces.findMemberByActor(entry.actor_id);
    const user = member ? this.deps.users.find(member.user_id) : null;
    return localDate(Date.parse(entry.started_at), viewerZone(user, this.deps.workspaces.find(entry.workspace_id)));
  }

  private checkedTerms(request: RateTerms): RateTerms {
    const terms: RateTerms = {
      currency: request.currency.trim().toUpperCase(),
      cost_rate_minor: request.cost_rate_minor ?? null,
      bill_rate_minor: request.bill_rate_minor ?? null,
      effective_from: request.effective_from,
      effective_to: request.effective_to ?? null,
    };
    const problem = termsProblem(terms);
    if (problem) throw badRequest(problem);
    return terms;
  }

  private checkTargets(workspaceId: string, target: RateTarget): void {
    const missing = this.deps.rates.missingTarget(workspaceId, target);
    if (missing) throw notFound({ actor_id: 'Member', project_id: 'Project', client_id: 'Client', team_id: 'Department' }[missing]);
  }

  private requireManager(member: MemberRow): void {
    if (!isManager(member)) throw forbidden('Only admins and owners can see rate cards');
  }
}

export function rateCardRecord(row: RateCardRow) {
  const scope = scopeOf(row) ?? 'workspace';
  return {
    rate_card_id: row.rate_card_id,
    actor_id: row.actor_id,
    project_id: row.project_id,
    client_id: row.client_id,
    team_id: row.team_id,
    scope,
    precedence: PRECEDENCE[scope],
    currency: row.currency,
    cost_rate_minor: row.cost_rate_minor,
    bill_rate_minor: row.bill_rate_minor,
    effective_from: row.effective_from,
    effective_to: row.effective_to,
  };
}
