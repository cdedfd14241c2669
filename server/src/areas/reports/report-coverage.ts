import type { WorkspaceRow } from '../workspaces/workspaces-repository.js';
import type { ReportQuery } from './reports-service.js';
import { retentionHorizon } from './session-compaction.js';

export type CoverageReason = 'tag_filter' | 'selection_filter';

export interface Coverage {
  incomplete: boolean;
  reason: CoverageReason | null;
  raw_since: string;
  aggregated_below_horizon: boolean;
}

/**
 * How far a summary can see. Sessions from `raw_since` on are kept one by one; before it only daily numbers per
 * actor, goal and project remain. A range reaching below that day is answered whole from those numbers, unless
 * the question needs what they dropped: tags (a tag filter or grouping) or the "none"/"unset" selections. Such a
 * summary counts only the kept sessions and says it is incomplete, and why.
 */
export function reportCoverage(query: Pick<ReportQuery, 'from' | 'group_by' | 'tag' | 'project_selection' | 'goal_selection'>, workspace: Pick<WorkspaceRow, 'retention_days'>, nowMs: number): Coverage {
  const rawSince = retentionHorizon(nowMs, workspace.retention_days);
  const reason: CoverageReason | null = query.tag || query.group_by === 'tag' ? 'tag_filter' : query.project_selection || query.goal_selection ? 'selection_filter' : null;
  if (query.from >= rawSince) return { incomplete: false, reason: null, raw_since: rawSince, aggregated_below_horizon: false };
  return { incomplete: reason !== null, reason, raw_since: rawSince, aggregated_below_horizon: reason === null };
}
