import type { FastifyBaseLogger } from 'fastify';
import type { ServerConfig } from './infra/config.js';
import type { Clock } from './infra/clock.js';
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
import { WorkspaceService } from './areas/workspaces/workspace-service.js';
import { WorkspacesRepository } from './areas/workspaces/workspaces-repository.js';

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

  const workspaceService = new WorkspaceService(workspaces);
  const authService = new AuthService({
    db, config, clock, users, workspaces, workspaceService, invites, challenges, tokens, mailer, emailLimiter, addressLimiter,
  });
  const invitesService = new InvitesService({ db, config, clock, invites, workspaces, mailer });

  scheduler.every('purge-expired-sign-in-records', 60 * 60 * 1000, () => authService.purgeExpired());
  scheduler.every('prune-rate-limits', windowMs, () => {
    emailLimiter.prune();
    addressLimiter.prune();
  });

  return {
    config, clock, db, scheduler, mailer,
    outbox, users, workspaces, tokens, invites,
    workspaceService, authService, invitesService,
  };
}
