import path from 'node:path';
import type { Clock } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { AttachmentsRepository } from './attachments-repository.js';
import { AttachmentsService } from './attachments-service.js';
import { CommentsRepository } from './comments-repository.js';
import { CommentsService, type Notify } from './comments-service.js';
import { Sealer, type DataKey } from '../../infra/server-key.js';
import { DownloadTokens } from './download-tokens.js';
import { EntityDirectory } from './entity-directory.js';
import { FileStore } from './file-store.js';
import { LinksRepository } from './links-repository.js';
import { LinksService } from './links-service.js';
import { ReactionsRepository } from './reactions-repository.js';
import { MentionsRepository } from '../mentions/mentions-repository.js';
import { MentionsService } from '../mentions/mentions-service.js';

/** Comments (with whom they mention), reactions, links and attachments, with the file store they keep in the data directory. */
export function buildEntityBlocks({ db, clock, dataDir, dataKey, notify }: { db: Db; clock: Clock; dataDir: string; dataKey: DataKey; notify: Notify }) {
  const entityDirectory = new EntityDirectory(db);
  const mentions = new MentionsRepository(db);
  return {
    entityDirectory,
    mentions,
    reactions: new ReactionsRepository(db),
    commentsService: new CommentsService({ db, clock, comments: new CommentsRepository(db), directory: entityDirectory, mentions: new MentionsService(mentions), notify }),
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
