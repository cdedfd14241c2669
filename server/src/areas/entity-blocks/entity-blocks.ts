import path from 'node:path';
import type { Clock } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { AttachmentsRepository } from './attachments-repository.js';
import { AttachmentsService } from './attachments-service.js';
import { CommentsRepository } from './comments-repository.js';
import { CommentsService, type MentionDelivery } from './comments-service.js';
import { Sealer, type DataKey } from '../../infra/server-key.js';
import { DownloadTokens } from './download-tokens.js';
import { EntityDirectory } from './entity-directory.js';
import { FileStore } from './file-store.js';
import { LinksRepository } from './links-repository.js';
import { LinksService } from './links-service.js';
import { ReactionsRepository } from './reactions-repository.js';

/** Comments, reactions, links and attachments, with the file store they keep in the data directory. */
export function buildEntityBlocks({ db, clock, dataDir, dataKey, mentions }: { db: Db; clock: Clock; dataDir: string; dataKey: DataKey; mentions: MentionDelivery }) {
  const entityDirectory = new EntityDirectory(db);
  return {
    entityDirectory,
    reactions: new ReactionsRepository(db),
    commentsService: new CommentsService({ clock, comments: new CommentsRepository(db), directory: entityDirectory, mentions }),
    linksService: new LinksService({ clock, links: new LinksRepository(db), directory: entityDirectory, notes: new Sealer(dataKey, 'link-notes') }),
    attachmentsService: new AttachmentsService({
      clock,
      attachments: new AttachmentsRepository(db),
      directory: entityDirectory,
      files: new FileStore(path.join(dataDir, 'attachments')),
      tokens: new DownloadTokens(dataKey),
    }),
  };
}
