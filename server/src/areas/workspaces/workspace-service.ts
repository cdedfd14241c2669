import { ApiError, badRequest, conflict, forbidden } from '../../infra/errors.js';
import type { UserRow } from '../accounts/users-repository.js';
import { slugBase, slugProblem } from './slug-rules.js';
import type { MemberRow, Role, WorkspaceRow, WorkspaceSettingsChanges, WorkspacesRepository } from './workspaces-repository.js';

/** What this server grants every workspace: it serves one small team, so team features are on. */
export const LOCAL_ENTITLEMENTS = {
  max_members: 100,
  team_reports: true,
  org_risk_digest: false,
  agent_tracking: true,
  retention_days: 3650,
  session_graph: true,
} as const;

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
  constructor(private readonly workspaces: WorkspacesRepository) {}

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
      entitlements: { ...LOCAL_ENTITLEMENTS },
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
    };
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
    return this.workspaces.updateSettings(workspace.workspace_id, changes, now)!;
  }

  private freeSlug(base: string): string {
    if (!this.workspaces.isSlugTaken(base)) return base;
    for (let n = 2; ; n += 1) {
      const candidate = `${base.slice(0, 58)}-${n}`;
      if (!this.workspaces.isSlugTaken(candidate)) return candidate;
    }
  }
}
