import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';
import { PRECEDENCE_SQL, type RateTarget } from './rate-scope.js';

export interface RateCardRow extends RateTarget {
  rate_card_id: string;
  workspace_id: string;
  currency: string;
  cost_rate_minor: number | null;
  bill_rate_minor: number | null;
  effective_from: string;
  effective_to: string | null;
  created_at: string;
  updated_at: string;
}

export interface RateTerms {
  currency: string;
  cost_rate_minor: number | null;
  bill_rate_minor: number | null;
  effective_from: string;
  effective_to: string | null;
}

/** What a time entry is priced by: who, on which project (and its client), on which day. */
export interface EntryFacts {
  workspaceId: string;
  actorId: string;
  projectId: string | null;
  day: string;
}

/** An entry that closed without a rate, as a back-dated card looks at it. */
export interface UnratedEntry {
  session_id: string;
  actor_id: string;
  project_id: string | null;
  started_at: string;
}

/**
 * The card in force for an entry: in its period (from inclusive, to exclusive), aimed at nothing or at this
 * entry's member, project, client and one of the member's teams; the most specific wins, then the latest start.
 */
const IN_FORCE_SQL = `SELECT r.* FROM rate_cards r
  WHERE r.workspace_id = @workspaceId AND r.effective_from <= @day AND (r.effective_to IS NULL OR r.effective_to > @day)
    AND (r.actor_id IS NULL OR r.actor_id = @actorId)
    AND (r.project_id IS NULL OR r.project_id = @projectId)
    AND (r.client_id IS NULL OR r.client_id = (SELECT client_id FROM projects WHERE project_id = @projectId))
    AND (r.team_id IS NULL OR r.team_id IN (SELECT team_id FROM team_members WHERE actor_id = @actorId))
  ORDER BY ${PRECEDENCE_SQL} DESC, r.effective_from DESC, r.created_at DESC LIMIT 1`;

/** Rate cards and the rate stamps on sessions. */
export class RateCardsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      insert: db.prepare(
        `INSERT INTO rate_cards (rate_card_id, workspace_id, actor_id, project_id, client_id, team_id, currency, cost_rate_minor, bill_rate_minor,
          effective_from, effective_to, created_at, updated_at)
         VALUES (@rate_card_id, @workspace_id, @actor_id, @project_id, @client_id, @team_id, @currency, @cost_rate_minor, @bill_rate_minor,
          @effective_from, @effective_to, @now, @now)`,
      ),
      update: db.prepare(
        `UPDATE rate_cards SET currency = @currency, cost_rate_minor = @cost_rate_minor, bill_rate_minor = @bill_rate_minor,
          effective_from = @effective_from, effective_to = @effective_to, updated_at = @now WHERE rate_card_id = @rate_card_id`,
      ),
      find: db.prepare('SELECT * FROM rate_cards WHERE workspace_id = ? AND rate_card_id = ?'),
      list: db.prepare('SELECT * FROM rate_cards WHERE workspace_id = ? ORDER BY effective_from DESC, created_at DESC'),
      remove: db.prepare('DELETE FROM rate_cards WHERE rate_card_id = ?'),
      // The money already stamped stays; only the link back to the card goes.
      unlink: db.prepare('UPDATE sessions SET rate_card_id = NULL WHERE workspace_id = ? AND rate_card_id = ?'),
      inForce: db.prepare(IN_FORCE_SQL),
      member: db.prepare('SELECT 1 FROM members WHERE workspace_id = ? AND actor_id = ?'),
      project: db.prepare('SELECT 1 FROM projects WHERE workspace_id = ? AND project_id = ?'),
      client: db.prepare('SELECT 1 FROM clients WHERE workspace_id = ? AND client_id = ?'),
      team: db.prepare('SELECT 1 FROM teams WHERE workspace_id = ? AND team_id = ?'),
      stamp: db.prepare(
        `UPDATE sessions SET rate_card_id = @rateCardId, cost_rate_minor = @cost, bill_rate_minor = @bill, rate_currency = @currency, rated_at = @now
         WHERE session_id = @sessionId AND rated_at IS NULL`,
      ),
      unrated: db.prepare(
        `SELECT session_id, actor_id, project_id, started_at FROM sessions INDEXED BY sessions_unrated
         WHERE workspace_id = ? AND rated_at IS NULL AND state IN ('closed', 'enriched') AND started_at >= ? AND started_at < ?`,
      ),
    };
  }

  insert(workspaceId: string, target: RateTarget, terms: RateTerms, now: string): RateCardRow {
    const rateCardId = newId('rtc');
    this.stmt.insert.run({ rate_card_id: rateCardId, workspace_id: workspaceId, ...target, ...terms, now });
    return this.find(workspaceId, rateCardId)!;
  }

  update(workspaceId: string, rateCardId: string, terms: RateTerms, now: string): RateCardRow {
    this.stmt.update.run({ rate_card_id: rateCardId, ...terms, now });
    return this.find(workspaceId, rateCardId)!;
  }

  find(workspaceId: string, rateCardId: string): RateCardRow | null {
    return (this.stmt.find.get(workspaceId, rateCardId) as RateCardRow | undefined) ?? null;
  }

  list(workspaceId: string): RateCardRow[] {
    return this.stmt.list.all(workspaceId) as RateCardRow[];
  }

  remove(workspaceId: string, rateCardId: string): void {
    this.db.transaction(() => {
      this.stmt.unlink.run(workspaceId, rateCardId);
      this.stmt.remove.run(rateCardId);
    })();
  }

  /** The first id of the target that names nothing in the workspace, or null when all are found. */
  missingTarget(workspaceId: string, target: RateTarget): keyof RateTarget | null {
    const checks = [['actor_id', this.stmt.member], ['project_id', this.stmt.project], ['client_id', this.stmt.client], ['team_id', this.stmt.team]] as const;
    for (const [key, statement] of checks) {
      const value = target[key];
      if (value !== null && statement.get(workspaceId, value) === undefined) return key;
    }
    return null;
  }

  cardInForce(facts: EntryFacts): RateCardRow | null {
    return (this.stmt.inForce.get({ workspaceId: facts.workspaceId, actorId: facts.actorId, projectId: facts.projectId, day: facts.day }) as RateCardRow | undefined) ?? null;
  }

  /** Stamps the card's rates on an entry that has none yet; an entry already stamped keeps its stamp. */
  stamp(sessionId: string, card: RateCardRow, now: string): void {
    this.stmt.stamp.run({ sessionId, rateCardId: card.rate_card_id, cost: card.cost_rate_minor, bill: card.bill_rate_minor, currency: card.currency, now });
  }

  /** Closed entries that started in [start, end) and carry no rate yet. */
  unrated(workspaceId: string, start: string, end: string): UnratedEntry[] {
    return this.stmt.unrated.all(workspaceId, start, end) as UnratedEntry[];
  }
}
