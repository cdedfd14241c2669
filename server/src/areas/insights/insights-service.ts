import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { InsightRow, InsightsRepository } from './insights-repository.js';
import { writeWeeklySummary } from './weekly-summary.js';

const WEEK_MS = 7 * 24 * 60 * 60 * 1000;

/** Weekly summaries of a member's own sessions, written by plain rules. */
export class InsightsService {
  constructor(private readonly deps: { clock: Clock; insights: InsightsRepository }) {}

  record(row: InsightRow) {
    const stats = JSON.parse(row.stats_json) as Record<string, unknown>;
    const recommendations = JSON.parse(row.recommendations_json) as unknown;
    return {
      insight_id: row.insight_id,
      period_type: row.period_type,
      period_start: row.period_start,
      period_end: row.period_end,
      generated_at: row.generated_at,
      narrative: row.narrative,
      recommendations: Array.isArray(recommendations) ? recommendations : [],
      stats_snapshot: stats,
      stale: this.deps.insights.editedSince(row),
    };
  }

  latest(member: MemberRow): InsightRow | null {
    return this.deps.insights.list(member.actor_id, 1)[0] ?? null;
  }

  list(member: MemberRow, limit: number): InsightRow[] {
    return this.deps.insights.list(member.actor_id, limit);
  }

  /** Sums up the seven days up to now. */
  generate(member: MemberRow): InsightRow {
    const { clock, insights } = this.deps;
    const now = clock.now();
    const from = isoAt(now - WEEK_MS);
    const to = isoAt(now);
    const totals = insights.totals(member.actor_id, from, to);
    const summary = writeWeeklySummary({
      totals,
      topProject: insights.topProject(member.actor_id, from, to),
      topGoal: insights.topGoal(member.actor_id, from, to),
    });
    return insights.insert({
      workspace_id: member.workspace_id,
      actor_id: member.actor_id,
      period_type: 'weekly',
      period_start: from,
      period_end: to,
      narrative: summary.narrative,
      recommendations_json: JSON.stringify(summary.recommendations),
      stats_json: JSON.stringify({
        total_sessions: totals.session_count,
        total_time: totals.total_min,
        avg_session_duration: totals.session_count ? Math.round(totals.total_min / totals.session_count) : 0,
        intentional_minutes: totals.intentional_min,
      }),
      generated_at: to,
    });
  }
}
