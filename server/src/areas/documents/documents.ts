import type { Clock } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import type { Scheduler } from '../../infra/scheduler.js';
import type { AuditRepository } from '../audit/audit-repository.js';
import { StreamTickets } from '../notifications/stream-tickets.js';
import { DocumentsRepository } from './documents-repository.js';
import { DocumentsService } from './documents-service.js';
import { EditLogRepository } from './edit-log-repository.js';
import { FoldersRepository } from './folders-repository.js';
import { LiveRooms } from './live-rooms.js';
import { VersionsRepository } from './versions-repository.js';

const TIMED_VERSION_CHECK_MS = 60_000;

/** Documents, their live-editing rooms and the tickets that open them; automatic versions on a timer. */
export function buildDocuments({ db, clock, scheduler, audit }: { db: Db; clock: Clock; scheduler: Scheduler; audit: AuditRepository }) {
  const documents = new DocumentsRepository(db);
  let service: DocumentsService | null = null;
  const liveRooms = new LiveRooms({
    clock,
    documents,
    editLog: new EditLogRepository(db),
    edited: (documentId, edits) => service?.edited(documentId, edits),
  });
  service = new DocumentsService({ db, clock, documents, folders: new FoldersRepository(db), versions: new VersionsRepository(db), rooms: liveRooms, audit });
  const documentsService = service;
  scheduler.every('document-timed-versions', TIMED_VERSION_CHECK_MS, () => {
    documentsService.takeTimedVersions();
  });
  return { documents, liveRooms, documentsService, documentTickets: new StreamTickets(clock) };
}
