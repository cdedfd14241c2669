import { ApiError, badRequest, conflict, forbidden } from '../../infra/errors.js';
import type { Db } from '../../infra/database.js';
import type { UserRow } from '../accounts/users-repository.js';
import type { AuditRepository } from '../audit/audit-repository.js';
import { slugBase, slugProblem } from './slug-rules.js';
import type { MemberRow, Role, WorkspaceRow, WorkspaceSettingsChanges, WorkspacesRepository } from './workspaces-repository.js';

/**
 * What this server grants every workspace: it serves one small team, so team features are on. The retention
 * window is the workspace's own (`retention_days`, ten years unless changed).
 */
export const LOCAL_ENTITLEMENTS = {
  max_members: 100,
  team_reports: true,
  org_risk_digest: false,
  agent_tracking: true,
  session_graph: true,
} as const;

/** The plan name this server reports: it has no paid plans. */
export const LOCAL_PLAN = 'Local';

/** The plans an operator may set; the workspace's plan settings show the name, "Free" when it has none. */
export const WORKSPACE_PLANS = [LOCAL_PLAN, 'Free'] as const;

export const isManager = (role: Role) => role === 'owner' || role === 'admin';

export function requireManager(member: MemberRow): void {
  if (!isManager(member.role)) throw forbidden('Only workspace owners and admins can do this');
}

export interface WorkspaceSettingsInput {
  name?: string;
  slug?: string;
  preferred_locale?: string | null;
  default_timezone?: string | null;
  default_session_visibility?: 'normal' | 'busy';
  min_session_visibility?: 'normal' | 'busy' | null;
  profile?: Record<string, unknown>;
  default_first_day_of_week?: 1 | 6 | 7 | null;
  default_working_hours_start?: string | null;
  default_working_hours_end?: string | null;
  default_working_days?: number[];
  show_session_in_activity?: boolean;
}

export interface AlertSettings {
  proactive_alerts_enabled: boolean;
  stalled_task_threshold_days: number;
  at_risk_buffer_days: number;
  reactive_ratio_warning_pct: number;
  estimation_drift_threshold_pct: number;
}

/** Days 1 (Monday) to 7 (Sunday), each once, ascending. */
export function orderedDays(days: readonly number[]): number[] {
  return [...new Set(days)].filter((day) => Number.isInteger(day) && day >= 1 && day <= 7).sort((a, b) => a - b);
}

/** The fields whose values differ, each as {from, to}; what an audit event keeps of an update. */
export function changedFields<T extends object>(before: T, after: T, keys: readonly (keyof T)[]): Record<string, { from: unknown; to: unknown }> {
  const changes: Record<string, { from: unknown; to: unknown }> = {};
  for (const key of keys) {
    if (before[key] !== after[key]) changes[String(key)] = { from: before[key] ?? null, to: after[key] ?? null };
  }
  return changes;
}

/** The workspace profile is a small map of answers: keys up to 64 characters, at most 50 of them. */
export const PROFILE_KEY_MAX_LENGTH = 64;
const PROFILE_MAX_KEYS = 50;

/** The stored profile with the changes applied; a null value removes its key. */
function mergedProfile(storedJson: string, changes: Record<string, unknown>): string {
  const merged: Record<string, unknown> = { ...(JSON.parse(storedJson) as Record<string, unknown>), ...changes };
  for (const [key, value] of Object.entries(merged)) if (value === null) delete merged[key];
  if (Object.keys(merged).length > PROFILE_MAX_KEYS) throw badRequest(`The workspace profile holds at most ${PROFILE_MAX_KEYS} answers`);
  return JSON.stringify(merged);
}

export class WorkspaceService {
  constructor(
    private readonly workspaces: WorkspacesRepository,
    private readonly audit: AuditRepository,
    private readonly db: Db,
  ) {}

  /** Creates a workspace named after the user with the user as its owner. */
  createOwnWorkspace(user: UserRow, now: string): { workspace: WorkspaceRow; member: MemberRow } {
    const name = `${user.display_name}'s workspace`;
    const workspace = this.workspaces.create(name, this.freeSlug(slugBase(user.display_name)), now);
    const member = this.workspaces.addMember(workspace.workspace_id, user.user_id, 'owner', now);
    return { workspace, member };
  }

  record(workspace: WorkspaceRow, member: MemberRow) {
    return {
      workspace_id: workspace.workspace_id,
      name: workspace.name,
      slug: workspace.slug,
      logo_url: workspace.logo_url,
      logo_background: workspace.logo_background,
      preferred_locale: workspace.preferred_locale,
      default_timezone: workspace.default_timezone,
      intent: workspace.intent ?? null,
      role: member.role,
      plan: workspace.plan ?? LOCAL_PLAN,
      entitlements: { ...LOCAL_ENTITLEMENTS, retention_days: workspace.retention_days },
      onboarding_state: {
        completed_steps: this.workspaces.completedOnboardingSteps(workspace.workspace_id),
        dismissed: workspace.onboarding_dismissed === 1,
      },
      created_at: workspace.created_at,
    };
  }

  settings(workspace: WorkspaceRow) {
    return {
      name: workspace.name,
      slug: workspace.slug,
      preferred_locale: workspace.preferred_locale,
      default_timezone: workspace.default_timezone,
      default_session_visibility: workspace.default_session_visibility,
      min_session_visibility: workspace.min_session_visibility,
      profile: JSON.parse(workspace.profile_json) as Record<string, unknown>,
      default_first_day_of_week: workspace.default_first_day_of_week,
      default_working_hours_start: workspace.default_working_hours_start,
      default_working_hours_end: workspace.default_working_hours_end,
      default_working_days: workspace.default_working_days_json === null ? null : (JSON.parse(workspace.default_working_days_json) as number[]),
      show_session_in_activity: workspace.show_session_in_activity === 1,
      logo_url: workspace.logo_url,
      logo_background: workspace.logo_background,
      archived_at: workspace.archived_at,
      scheduled_deletion_at: workspace.scheduled_deletion_at,
      plan: workspace.plan ?? LOCAL_PLAN,
    };
  }

  alertSettings(workspace: WorkspaceRow): AlertSettings {
    return {
      proactive_alerts_enabled: workspace.proactive_alerts_enabled === 1,
      stalled_task_threshold_days: workspace.stalled_task_threshold_days,
      at_risk_buffer_days: workspace.at_risk_buffer_days,
      reactive_ratio_warning_pct: workspace.reactive_ratio_warning_pct,
      estimation_drift_threshold_pct: workspace.estimation_drift_threshold_pct,
    };
  }

  updateAlertSettings(workspace: WorkspaceRow, member: MemberRow, input: Partial<AlertSettings>, now: string): WorkspaceRow {
    requireManager(member);
    return this.applyChanges(workspace, member, {
      proactive_alerts_enabled: input.proactive_alerts_enabled === undefined ? undefined : Number(input.proactive_alerts_enabled),
      stalled_task_threshold_days: input.stalled_task_threshold_days,
      at_risk_buffer_days: input.at_risk_buffer_days,
      reactive_ratio_warning_pct: input.reactive_ratio_warning_pct,
      estimation_drift_threshold_pct: input.estimation_drift_threshold_pct,
    }, now);
  }

  /** Sets or clears the logo and its background colour. */
  updateLogo(workspace: WorkspaceRow, member: MemberRow, changes: { logo_url?: string | null; logo_background?: string | null }, now: string): WorkspaceRow {
    requireManager(member);
    return this.applyChanges(workspace, member, changes, now);
  }

  /** Writes the changes and their audit event in one transaction. */
  private applyChanges(workspace: WorkspaceRow, member: MemberRow, changes: WorkspaceSettingsChanges, now: string): WorkspaceRow {
    return this.db.transaction(() => {
      const updated = this.workspaces.updateSettings(workspace.workspace_id, changes, now)!;
      const keys = (Object.keys(changes) as (keyof WorkspaceSettingsChanges)[]).filter((key) => changes[key] !== undefined);
      const diff = changedFields<WorkspaceSettingsChanges>(workspace, updated, keys);
      if (Object.keys(diff).length > 0) {
        this.audit.record({ workspaceId: workspace.workspace_id, actorId: member.actor_id, action: 'update', entityType: 'workspace', entityId: workspace.workspace_id, changes: diff }, now);
      }
      return updated;
    })();
  }

  updateSettings(workspace: WorkspaceRow, member: MemberRow, input: WorkspaceSettingsInput, now: string): WorkspaceRow {
    requireManager(member);
    const changes: WorkspaceSettingsChanges = {
      name: input.name?.trim(),
      preferred_locale: input.preferred_locale,
      default_timezone: input.default_timezone,
      default_session_visibility: input.default_session_visibility,
      min_session_visibility: input.min_session_visibility,
      profile_json: input.profile === undefined ? undefined : mergedProfile(workspace.profile_json, input.profile),
      default_first_day_of_week: input.default_first_day_of_week,
      default_working_hours_start: input.default_working_hours_start,
      default_working_hours_end: input.default_working_hours_end,
      default_working_days_json: input.default_working_days === undefined ? undefined : JSON.stringify(orderedDays(input.default_working_days)),
      show_session_in_activity: input.show_session_in_activity === undefined ? undefined : Number(input.show_session_in_activity),
    };
    if (changes.name === '') throw new ApiError(400, 'BAD_REQUEST', 'Workspace name cannot be empty');
    if (input.slug !== undefined && input.slug !== workspace.slug) {
      const problem = slugProblem(input.slug);
      if (problem) throw new ApiError(400, 'WORKSPACE_SLUG_INVALID', problem);
      if (this.workspaces.isSlugTaken(input.slug, workspace.workspace_id)) {
        throw conflict('WORKSPACE_SLUG_TAKEN', 'This URL is already taken');
      }
      changes.slug = input.slug;
    }
    return this.applyChanges(workspace, member, changes, now);
  }

  private freeSlug(base: string): string {
    if (!this.workspaces.isSlugTaken(base)) return base;
    for (let n = 2; ; n += 1) {
      const candidate = `${base.slice(0, 58)}-${n}`;
      if (!this.workspaces.isSlugTaken(candidate)) return candidate;
    }
  }
}
