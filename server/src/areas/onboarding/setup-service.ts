import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { ApiError, badRequest, forbidden } from '../../infra/errors.js';
import type { InvitesService } from '../invites/invites-service.js';
import type { GoalsRepository } from '../work-items/goals-repository.js';
import type { ProjectsRepository } from '../work-items/projects-repository.js';
import type { MemberRow, WorkspaceRow } from '../workspaces/workspaces-repository.js';
import type { SetupRepository, WorkspaceIntent } from './setup-repository.js';

export interface SetupInput {
  intent: WorkspaceIntent;
  goal_title?: string;
  project_name?: string;
  client_name?: string;
  invite_emails?: string[];
}

export interface SetupDeps {
  db: Db;
  clock: Clock;
  setup: SetupRepository;
  goals: GoalsRepository;
  projects: ProjectsRepository;
  invitesService: InvitesService;
}

const required = (value: string | undefined, label: string) => {
  const text = value?.trim() ?? '';
  if (!text) throw badRequest(`${label} is required`);
  return text;
};

/** The first-run set-up of a workspace: its intended use and a first goal, project (with invites) or client. */
export class SetupService {
  constructor(private readonly deps: SetupDeps) {}

  async run(workspace: WorkspaceRow, member: MemberRow, input: SetupInput) {
    const { db, clock, setup, goals, projects, invitesService } = this.deps;
    if (member.role === 'agent') throw forbidden('Agents cannot set up a workspace');
    const now = isoAt(clock.now());
    const wsId = workspace.workspace_id;
    const created = db.transaction(() => {
      setup.setIntent(wsId, input.intent, now);
      if (input.intent === 'personal') {
        return { goal: goals.create(wsId, member.actor_id, required(input.goal_title, 'Goal title'), null, now) };
      }
      const project = projects.create(wsId, member.actor_id, required(input.project_name, 'Project name'), 'planned', now);
      if (input.intent === 'team') return { project };
      const clientId = setup.createClient(wsId, member.actor_id, required(input.client_name, 'Client name'), now);
      setup.setProjectClient(wsId, project.project_id, clientId, now);
      return { project: { ...project, client_id: clientId }, client: { client_id: clientId, name: input.client_name!.trim() } };
    })();
    // Invitations go out after the records exist; one address that cannot be invited does not undo the rest.
    const invited: string[] = [];
    const notInvited: { email: string; message: string }[] = [];
    if (input.intent === 'team') {
      for (const email of input.invite_emails ?? []) {
        try {
          await invitesService.create(workspace, member, { email, role: 'member' });
          invited.push(email);
        } catch (error) {
          if (!(error instanceof ApiError)) throw error;
          notInvited.push({ email, message: error.message });
        }
      }
    }
    return { intent: input.intent, ...created, invited, not_invited: notInvited };
  }
}
