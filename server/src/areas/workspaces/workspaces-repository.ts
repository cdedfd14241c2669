import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export type Role = 'owner' | 'admin' | 'member' | 'agent';

export interface WorkspaceRow {
  workspace_id: string;
  name: string;
  slug: string;
  logo_url: string | null;
  logo_background: string | null;
  preferred_locale: string | null;
  default_timezone: string | null;
  default_session_visibility: string;
  min_session_visibility: string | null;
  profile_json: string;
  onboarding_dismissed: number;
  intent?: 'personal' | 'team' | 'freelance' | null;
  default_first_day_of_week: number | null;
  default_working_hours_start: string | null;
  default_working_hours_end: string | null;
  default_working_days_json: string | null;
  show_session_in_activity: number;
  archived_at: string | null;
  scheduled_deletion_at: string | null;
  /** The plan an operator set; null reports the server's own plan. */
  plan: string | null;
  proactive_alerts_enabled: number;
  stalled_task_threshold_days: number;
  at_risk_buffer_days: number;
  reactive_ratio_warning_pct: number;
  estimation_drift_threshold_pct: number;
  /** Days individual sessions are kept before they are folded into daily numbers. */
  retention_days: number;
  created_at: string;
  updated_at: string;
}

export interface MemberRow {
  actor_id: string;
  workspace_id: string;
  user_id: string;
  role: Role;
  is_active: number;
  deactivated_at: string | null;
  created_at: string;
}

export interface MembershipSummary {
  workspace_id: string;
  name: string;
  slug: string;
  role: Role;
  actor_id: string;
}

export interface WorkspaceSettingsChanges {
  name?: string;
  slug?: string;
  preferred_locale?: string | null;
  default_timezone?: string | null;
  default_session_visibility?: string;
  min_session_visibility?: string | null;
  profile_json?: string;
  default_first_day_of_week?: number | null;
  default_working_hours_start?: string | null;
  default_working_hours_end?: string | null;
  default_working_days_json?: string | null;
  show_session_in_activity?: number;
  logo_url?: string | null;
  logo_background?: string | null;
  proactive_alerts_enabled?: number;
  stalled_task_threshold_days?: number;
  at_risk_buffer_days?: number;
  reactive_ratio_warning_pct?: number;
  estimation_drift_threshold_pct?: number;
  intent?: 'personal' | 'team' | 'freelance' | null;
  archived_at?: string | null;
  scheduled_deletion_at?: string | null;
  plan?: string | null;
}

const SETTINGS_COLUMNS: (keyof WorkspaceSettingsChanges)[] = [
  'name', 'slug', 'preferred_locale', 'default_timezone', 'default_session_visibility', 'min_session_visibility', 'profile_json',
  'default_first_day_of_week', 'default_working_hours_start', 'default_working_hours_end', 'default_working_days_json',
  'show_session_in_activity', 'logo_url', 'logo_background', 'proactive_alerts_enabled', 'stalled_task_threshold_days',
  'at_risk_buffer_days', 'reactive_ratio_warning_pct', 'estimation_drift_threshold_pct',
  'intent', 'archived_at', 'scheduled_deletion_at', 'plan',
];

export class WorkspacesRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      byId: db.prepare('SELECT * FROM workspaces WHERE workspace_id = ?'),
      // Records without a foreign key to the workspace go by hand; the rest follow the workspace row's deletion.
      deleteUnlinked: [
        db.prepare('DELETE FROM search_entries WHERE workspace_id = ?'),
        db.prepare('DELETE FROM audit_events WHERE workspace_id = ?'),
        db.prepare('DELETE FROM feedback WHERE workspace_id = ?'),
        db.prepare('DELETE FROM one_time_codes WHERE workspace_id = ?'),
      ],
      revokeSignIns: db.prepare('UPDATE token_families SET revoked_at = ? WHERE workspace_id = ? AND revoked_at IS NULL'),
      deleteWorkspace: db.prepare('DELETE FROM workspaces WHERE workspace_id = ?'),
      dueForDeletion: db
        .prepare('SELECT workspace_id FROM workspaces WHERE scheduled_deletion_at IS NOT NULL AND scheduled_deletion_at <= ?')
        .pluck(),
      bySlug: db.prepare('SELECT * FROM workspaces WHERE slug = ?'),
      previousSlug: db.prepare('SELECT workspace_id FROM workspace_previous_slugs WHERE slug = ?').pluck(),
      slugInUse: db
        .prepare(
          'SELECT 1 FROM workspaces WHERE slug = @slug AND workspace_id <> @workspaceId ' +
            'UNION ALL SELECT 1 FROM workspace_previous_slugs WHERE slug = @slug AND workspace_id <> @workspaceId',
        )
        .pluck(),
      insert: db.prepare(
        'INSERT INTO workspaces (workspace_id, name, slug, created_at, updated_at) VALUES (?, ?, ?, ?, ?)',
      ),
      keepPreviousSlug: db.prepare(
        'INSERT OR REPLACE INTO workspace_previous_slugs (slug, workspace_id, replaced_at) VALUES (?, ?, ?)',
      ),
      dropPreviousSlug: db.prepare('DELETE FROM workspace_previous_slugs WHERE slug = ?'),
      insertMember: db.prepare(
        'INSERT INTO members (actor_id, workspace_id, user_id, role, created_at) VALUES (?, ?, ?, ?, ?)',
      ),
      member: db.prepare('SELECT * FROM members WHERE workspace_id = ? AND user_id = ? AND is_active = 1'),
      memberByActor: db.prepare('SELECT * FROM members WHERE actor_id = ? AND is_active = 1'),
      anyMemberInWorkspace: db.prepare('SELECT * FROM members WHERE actor_id = ? AND workspace_id = ?'),
      setRole: db.prepare('UPDATE members SET role = ? WHERE actor_id = ?'),
      deactivate: db.prepare('UPDATE members SET is_active = 0, deactivated_at = ? WHERE actor_id = ? AND is_active = 1'),
      membershipsOf: db.prepare(
        'SELECT w.workspace_id, w.name, w.slug, m.role, m.actor_id FROM members m ' +
          'JOIN workspaces w ON w.workspace_id = m.workspace_id ' +
          'WHERE m.user_id = ? AND m.is_active = 1 ORDER BY m.created_at, w.name',
      ),
      memberWithEmail: db
        .prepare('SELECT 1 FROM members m JOIN users u ON u.user_id = m.user_id WHERE m.workspace_id = ? AND u.email = ? AND m.is_active = 1')
        .pluck(),
      admins: db.prepare(
        "SELECT u.email FROM members m JOIN users u ON u.user_id = m.user_id WHERE m.workspace_id = ? AND m.is_active = 1 AND m.role IN ('owner', 'admin')",
      ).pluck(),
      completeStep: db.prepare(
        'INSERT OR IGNORE INTO onboarding_steps (workspace_id, step, completed_at) VALUES (?, ?, ?)',
      ),
      steps: db.prepare('SELECT step FROM onboarding_steps WHERE workspace_id = ? ORDER BY completed_at, step').pluck(),
    };
  }

  find(workspaceId: string): WorkspaceRow | null {
    return (this.stmt.byId.get(workspaceId) as WorkspaceRow | undefined) ?? null;
  }

  findBySlug(slug: string): WorkspaceRow | null {
    return (this.stmt.bySlug.get(slug) as WorkspaceRow | undefined) ?? null;
  }

  findByPreviousSlug(slug: string): WorkspaceRow | null {
    const workspaceId = this.stmt.previousSlug.get(slug) as string | undefined;
    return workspaceId ? this.find(workspaceId) : null;
  }

  /** True when another workspace holds the slug now or held it before (old links must keep working). */
  isSlugTaken(slug: string, exceptWorkspaceId = ''): boolean {
    return this.stmt.slugInUse.get({ slug, workspaceId: exceptWorkspaceId }) !== undefined;
  }

  create(name: string, slug: string, now: string): WorkspaceRow {
    const workspaceId = newId('wsp');
    this.stmt.insert.run(workspaceId, name, slug, now, now);
    return this.find(workspaceId)!;
  }

  /** The workspaces whose scheduled deletion is due at `now`. */
  dueForDeletion(now: string): string[] {
    return this.stmt.dueForDeletion.all(now) as string[];
  }

  /** Deletes the workspace and everything recorded in it, and ends the sign-ins bound to it. */
  deleteWithEverything(workspaceId: string, now: string): void {
    this.db.transaction(() => {
      this.stmt.revokeSignIns.run(now, workspaceId);
      for (const statement of this.stmt.deleteUnlinked) statement.run(workspaceId);
      this.stmt.deleteWorkspace.run(workspaceId);
    })();
  }

  updateSettings(workspaceId: string, changes: WorkspaceSettingsChanges, now: string): WorkspaceRow | null {
    const current = this.find(workspaceId);
    if (!current) return null;
    const keys = SETTINGS_COLUMNS.filter((key) => changes[key] !== undefined);
    this.db.transaction(() => {
      if (changes.slug !== undefined && changes.slug !== current.slug) {
        this.stmt.keepPreviousSlug.run(current.slug, workspaceId, now);
        this.stmt.dropPreviousSlug.run(changes.slug);
      }
      if (keys.length > 0) {
        // Column names come from the fixed list above; values are bound parameters.
        const assignments = keys.map((key) => `${key} = @${key}`).join(', ');
        this.db
          .prepare(`UPDATE workspaces SET ${assignments}, updated_at = @now WHERE workspace_id = @workspaceId`)
          .run({ ...Object.fromEntries(keys.map((key) => [key, changes[key]])), now, workspaceId });
      }
    })();
    return this.find(workspaceId);
  }

  addMember(workspaceId: string, userId: string, role: Role, now: string): MemberRow {
    const actorId = newId('act');
    this.stmt.insertMember.run(actorId, workspaceId, userId, role, now);
    return this.findMemberByActor(actorId)!;
  }

  findMember(workspaceId: string, userId: string): MemberRow | null {
    return (this.stmt.member.get(workspaceId, userId) as MemberRow | undefined) ?? null;
  }

  findMemberByActor(actorId: string): MemberRow | null {
    return (this.stmt.memberByActor.get(actorId) as MemberRow | undefined) ?? null;
  }

  /** A member of the workspace, active or not. */
  findMemberInWorkspace(workspaceId: string, actorId: string): MemberRow | null {
    return (this.stmt.anyMemberInWorkspace.get(actorId, workspaceId) as MemberRow | undefined) ?? null;
  }

  setRole(actorId: string, role: Role): void {
    this.stmt.setRole.run(role, actorId);
  }

  /** Ends a member's access; the row stays, so their sessions and history keep their author. */
  deactivate(actorId: string, now: string): boolean {
    return this.stmt.deactivate.run(now, actorId).changes === 1;
  }

  membershipsOf(userId: string): MembershipSummary[] {
    return this.stmt.membershipsOf.all(userId) as MembershipSummary[];
  }

  hasMemberWithEmail(workspaceId: string, email: string): boolean {
    return this.stmt.memberWithEmail.get(workspaceId, email) !== undefined;
  }

  adminEmails(workspaceId: string): string[] {
    return this.stmt.admins.all(workspaceId) as string[];
  }

  completeOnboardingStep(workspaceId: string, step: string, now: string): void {
    this.stmt.completeStep.run(workspaceId, step, now);
  }

  completedOnboardingSteps(workspaceId: string): string[] {
    return this.stmt.steps.all(workspaceId) as string[];
  }
}
