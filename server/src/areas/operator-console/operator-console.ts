import type { FastifyBaseLogger } from 'fastify';
import type { Clock } from '../../infra/clock.js';
import type { ServerConfig } from '../../infra/config.js';
import type { Db } from '../../infra/database.js';
import { isoAt } from '../../infra/clock.js';
import type { UsersRepository } from '../accounts/users-repository.js';
import type { ModelUsageRepository } from '../assistant/model-usage-repository.js';
import type { SearchEmbeddings } from '../search/search-embeddings.js';
import { ConsoleRepository } from './console-repository.js';
import { EmbeddingBackfill } from './embedding-backfill.js';
import { OperatorAccess } from './operator-access.js';
import { OperatorAuditRepository } from './operator-audit-repository.js';
import { OperatorSessionsRepository } from './operator-sessions-repository.js';
import { PasskeyCeremonies } from './passkey-ceremonies.js';
import { PasskeysRepository } from './passkeys-repository.js';

interface OperatorConsoleInputs {
  db: Db;
  clock: Clock;
  config: ServerConfig;
  log: Pick<FastifyBaseLogger, 'warn'>;
  users: UsersRepository;
  searchEmbeddings: SearchEmbeddings | null;
  modelUsage: ModelUsageRepository;
}

/** The operator console's repositories and services, built once per app. */
export function buildOperatorConsole({ db, clock, config, log, users, searchEmbeddings, modelUsage }: OperatorConsoleInputs) {
  const operatorSessions = new OperatorSessionsRepository(db);
  const operatorAudit = new OperatorAuditRepository(db);
  const operatorAccess = new OperatorAccess({ clock, users, sessions: operatorSessions, operatorEmails: config.operatorEmails });
  const passkeys = new PasskeysRepository(db);
  const passkeyCeremonies = new PasskeyCeremonies({ db, clock, passkeys, access: operatorAccess, audit: operatorAudit, webOrigin: config.webOrigin });
  return {
    operatorAccess,
    operatorAudit,
    passkeyCeremonies,
    consoleRepository: new ConsoleRepository(db),
    modelUsage,
    embeddingBackfill: new EmbeddingBackfill(searchEmbeddings, clock, log),
    purgeExpiredOperatorRecords: () => {
      passkeyCeremonies.purgeExpired();
      operatorSessions.purge(isoAt(clock.now()));
    },
  };
}
