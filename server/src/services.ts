import type { FastifyBaseLogger } from 'fastify';
import type { ServerConfig } from './infra/config.js';
import { type Clock, isoAt } from './infra/clock.js';
import type { Db } from './infra/database.js';
import { RateLimiter } from './infra/rate-limiter.js';
import { Scheduler } from './infra/scheduler.js';
import { UsersRepository } from './areas/accounts/users-repository.js';
import { AuthService } from './areas/auth/auth-service.js';
import { ChallengesRepository } from './areas/auth/challenges-repository.js';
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
  const emailLimiter = new RateLimiter(clock, config.codeRequestsPerWindow, windowMs);
  // One address may ask for codes for several people (a shared office), but not without bound.
  const addressLimiter = new RateLimiter(clock, config.codeRequestsPerWindow * 10, windowMs);

  const outbox = new OutboxRepository(db);
  const mailer: Mailer = config.smtp ? new SmtpMailer(config.smtp) : new OutboxMailer(outbox, clock, print);

  const users = new UsersRepository(db);
  const workspaces = new WorkspacesRepository(db);
  const challenges = new ChallengesRepository(db);
  const tokens = new TokensRepository(db);
  const invites = new InvitesRepository(db);
  const sessions = new SessionsRepository(db);
  const plate = new PlateRepository(db);
  const tasks = new TasksRepository(db);
  const goals = new GoalsRepository(db);
  const projects = new ProjectsRepository(db);
  const presence = new PresenceRepository(db);

  const workspaceService = new WorkspaceService(workspaces);
  const authService = new AuthService({
    db, config, clock, users, workspaces, workspaceService, invites, challenges, tokens, mailer, emailLimiter, addressLimiter,
  });
  const invitesService = new InvitesService({ db, config, clock, invites, workspaces, mailer });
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
  scheduler.every('purge-expired-records', 60 * 60 * 1000, purgeExpired);
  scheduler.every('prune-rate-limits', windowMs, () => {
    emailLimiter.prune();
    addressLimiter.prune();
  });

  return {
    config, clock, db, scheduler, mailer,
    outbox, users, workspaces, tokens, invites, sessions, plate, tasks, goals, projects, presence,
    workspaceService, authService, invitesService, sessionsService, plateService, purgeExpired,
    sessionsListingService, sessionCorrectionsService, reportsService, dayTimelineService,
  };
}
