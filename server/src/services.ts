import type { FastifyBaseLogger } from 'fastify';
import type { ServerConfig } from './infra/config.js';
import { type Clock, isoAt } from './infra/clock.js';
import type { Db } from './infra/database.js';
import { RateLimiter } from './infra/rate-limiter.js';
import { Scheduler } from './infra/scheduler.js';
import { UsersRepository } from './areas/accounts/users-repository.js';
import { AuthService, type SignInLimits } from './areas/auth/auth-service.js';
import { ChallengesRepository } from './areas/auth/challenges-repository.js';
import { SignInFailuresRepository } from './areas/auth/sign-in-failures-repository.js';
import { TokensRepository } from './areas/auth/tokens-repository.js';
import { InvitesRepository } from './areas/invites/invites-repository.js';
import { InvitesService } from './areas/invites/invites-service.js';
import { type Mailer, OutboxMailer, SmtpMailer } from './areas/mail/mailer.js';
import { OutboxRepository } from './areas/mail/outbox-repository.js';
import { PlateRepository } from './areas/plate/plate-repository.js';
import { PlateService } from './areas/plate/plate-service.js';
import { PresenceRepository } from './areas/presence/presence-repository.js';
import { InferenceService } from './areas/sessions/inference-service.js';
import { SessionsRepository } from './areas/sessions/sessions-repository.js';
import { SessionsService } from './areas/sessions/sessions-service.js';
import { SessionCorrectionsRepository } from './areas/sessions/session-corrections-repository.js';
import { SessionCorrectionsService } from './areas/sessions/session-corrections-service.js';
import { SessionsListingRepository } from './areas/sessions/sessions-listing-repository.js';
import { SessionsListingService } from './areas/sessions/sessions-listing-service.js';
import { DayTimelineService } from './areas/reports/day-timeline-service.js';
import { ReportsRepository } from './areas/reports/reports-repository.js';
import { ReportsService } from './areas/reports/reports-service.js';
import { GoalsRepository } from './areas/work-items/goals-repository.js';
import { ProjectsRepository } from './areas/work-items/projects-repository.js';
import { TasksRepository } from './areas/work-items/tasks-repository.js';
import { WorkspaceService } from './areas/workspaces/workspace-service.js';
import { WorkspacesRepository } from './areas/workspaces/workspaces-repository.js';

const HOUR_MS = 60 * 60 * 1000;
const DAY_MS = 24 * HOUR_MS;

/** Limits on what one member, user or workspace may cause; past one, the call answers RATE_LIMITED. */
export interface Quotas {
  invitesByMember: RateLimiter;
  invitesByWorkspace: RateLimiter;
  inviteResendRequestsByUser: RateLimiter;
  ownWorkspacesByUser: RateLimiter;
}

/** Locally delivered mail is kept a day: long enough to read, short for codes stored in the clear. */
const OUTBOX_RETENTION_MS = 24 * 60 * 60 * 1000;

/** Everything the routes use, built once per app in a fixed order: infrastructure, repositories, services. */
export type Services = ReturnType<typeof buildServices>;

export interface ServiceInputs {
  config: ServerConfig;
  clock: Clock;
  db: Db;
  log: FastifyBaseLogger;
  print: (line: string) => void;
}

export function buildServices({ config, clock, db, log, print }: ServiceInputs) {
  const scheduler = new Scheduler(log);
  const windowMs = config.rateLimitWindowSeconds * 1000;
  const perWindow = config.codeRequestsPerWindow;
  const signInLimits: SignInLimits = {
    // One requester may ask for several people (a shared office), but not without bound.
    codeRequestsByRequester: new RateLimiter(db, clock, 'code-requests-by-requester', perWindow * 10, windowMs),
    codeRequestsByAddressAndRequester: new RateLimiter(db, clock, 'code-requests-by-address-and-requester', perWindow, windowMs),
    // Several requesters together may not flood one mailbox.
    codeRequestsByAddress: new RateLimiter(db, clock, 'code-requests-by-address', perWindow * 4, windowMs),
    codeChecksByRequester: new RateLimiter(db, clock, 'code-checks-by-requester', perWindow * 10, windowMs),
  };

  // What one user or workspace may cause per window: mail to others and new workspaces.
  const quotas: Quotas = {
    invitesByMember: new RateLimiter(db, clock, 'invites-by-member', 20, HOUR_MS),
    invitesByWorkspace: new RateLimiter(db, clock, 'invites-by-workspace', 100, DAY_MS),
    inviteResendRequestsByUser: new RateLimiter(db, clock, 'invite-resend-requests-by-user', 3, DAY_MS),
    ownWorkspacesByUser: new RateLimiter(db, clock, 'own-workspaces-by-user', 3, DAY_MS),
  };

  const outbox = new OutboxRepository(db);
  const mailer: Mailer = config.smtp ? new SmtpMailer(config.smtp) : new OutboxMailer(outbox, clock, print);

  const users = new UsersRepository(db);
  const workspaces = new WorkspacesRepository(db);
  const challenges = new ChallengesRepository(db);
  const tokens = new TokensRepository(db);
  const failures = new SignInFailuresRepository(db);
  const invites = new InvitesRepository(db);
  const sessions = new SessionsRepository(db);
  const plate = new PlateRepository(db);
  const tasks = new TasksRepository(db);
  const goals = new GoalsRepository(db);
  const projects = new ProjectsRepository(db);
  const presence = new PresenceRepository(db);

  const workspaceService = new WorkspaceService(workspaces);
  const authService = new AuthService({
    db, config, clock, users, workspaces, workspaceService, invites, challenges, tokens, failures, mailer, limits: signInLimits,
  });
  const invitesService = new InvitesService({ db, config, clock, invites, workspaces, mailer, quotas });
  const inferenceService = new InferenceService(sessions, clock);
  const sessionsService = new SessionsService({
    db, clock, sessions, plate, tasks, goals, projects, scheduler, inference: inferenceService, inferenceDelayMs: config.inferenceDelayMs,
  });
  const plateService = new PlateService({ db, clock, plate, tasks, goals, projects, users });
  const sessionsListingService = new SessionsListingService({ clock, listing: new SessionsListingRepository(db), users, workspaces });
  const reportsService = new ReportsService({ reports: new ReportsRepository(db), users, workspaces });
  const dayTimelineService = new DayTimelineService({ db, clock, sessions, users, workspaces });
  const sessionCorrectionsService = new SessionCorrectionsService({ db, clock, sessions, corrections: new SessionCorrectionsRepository(db) });

  const purgeExpired = () => {
    authService.purgeExpired();
    outbox.purgeBefore(isoAt(clock.now() - OUTBOX_RETENTION_MS));
  };
  scheduler.every('purge-expired-records', HOUR_MS, purgeExpired);
  scheduler.every('prune-rate-limits', windowMs, () => {
    for (const limiter of [...Object.values(signInLimits), ...Object.values(quotas)]) limiter.prune();
  });

  return {
    config, clock, db, scheduler, mailer, quotas,
    outbox, users, workspaces, tokens, invites, sessions, plate, tasks, goals, projects, presence,
    workspaceService, authService, invitesService, sessionsService, plateService, purgeExpired,
    sessionsListingService, sessionCorrectionsService, reportsService, dayTimelineService,
  };
}
