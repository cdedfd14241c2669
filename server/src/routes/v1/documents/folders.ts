import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { body, nullableId, params, str } from '../schemas.js';
import { folderRecord } from './records.js';

/** Document folders: the tree, new folders, renames and moves (never into their own sub-folders), deletion. */
export default async function documentFolderRoutes(app: FastifyInstance): Promise<void> {
  const { documentsService } = app.services;

  app.get('/document-folders', async (request) => ({ data: documentsService.listFolders(membershipOf(request).member).map(folderRecord) }));

  app.post<{ Body: { name: string; parent_folder_id?: string | null } }>(
    '/document-folders',
    { schema: { body: body({ name: str(200, 1), parent_folder_id: nullableId }, ['name']) } },
    async (request, reply) => {
      reply.status(201);
      return { data: folderRecord(documentsService.createFolder(membershipOf(request).member, request.body)) };
    },
  );

  app.patch<{ Params: { id: string }; Body: { name?: string; parent_folder_id?: string | null } }>(
    '/document-folders/:id',
    { schema: { params: params('id'), body: { ...body({ name: str(200, 1), parent_folder_id: nullableId }), minProperties: 1 } } },
    async (request) => ({ data: folderRecord(documentsService.updateFolder(membershipOf(request).member, request.params.id, request.body)) }),
  );

  // Documents inside move to the root; sub-folders move up to the deleted folder's parent.
  app.delete<{ Params: { id: string } }>('/document-folders/:id', { schema: { params: params('id') } }, async (request, reply) => {
    documentsService.deleteFolder(membershipOf(request).member, request.params.id);
    return reply.status(204).send();
  });
}
