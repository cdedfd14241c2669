import type { FastifyInstance } from 'fastify';
import { extractTasks } from '../../../areas/extraction/task-extractor.js';
import { isRichNode, type RichNode } from '../../../areas/documents/rich-text.js';
import { membershipOf } from '../../../http/authentication.js';
import { badRequest } from '../../../infra/errors.js';
import { body, bool, emptyBody, id, int, nullableId, nullableStr, oneOf, params, query, str } from '../schemas.js';
import { documentRecord, documentSummary, versionRecord } from './records.js';

interface PatchBody {
  title?: string;
  pinned?: boolean;
  archived?: boolean;
  folder_id?: string | null;
  content?: unknown;
  text_content?: string;
  expected_version?: number;
}

const SNIPPET_LENGTH = 300;

/** Documents: lists, one document, saves, copies, moves, versions and task extraction. */
export default async function documentRoutes(app: FastifyInstance): Promise<void> {
  const { documentsService } = app.services;
  const record = (member: Parameters<typeof documentsService.get>[0], documentId: string, withContent = true) =>
    documentRecord(documentsService.get(member, documentId), documentsService.collaborators(documentId), withContent);

  app.get<{ Querystring: { project_id?: string; archived?: 'true' | 'false'; folder_id?: string } }>(
    '/documents',
    { schema: { querystring: query({ project_id: id, archived: oneOf('true', 'false'), folder_id: id }) } },
    async (request) => {
      const { project_id: projectId, archived, folder_id: folderId } = request.query;
      const rows = documentsService.list(membershipOf(request).member, {
        ...(projectId !== undefined ? { project_id: projectId } : {}),
        ...(archived !== undefined ? { archived: archived === 'true' } : {}),
        ...(folderId !== undefined ? { folder_id: folderId } : {}),
      });
      return { data: rows.map(documentSummary) };
    },
  );

  app.post<{ Body: { title?: string; project_id?: string | null; folder_id?: string | null } }>(
    '/documents',
    { schema: { body: body({ title: str(500), project_id: nullableId, folder_id: nullableId }) } },
    async (request, reply) => {
      const { member } = membershipOf(request);
      const created = documentsService.create(member, request.body ?? {});
      reply.status(201);
      return { data: record(member, created.document_id) };
    },
  );

  // `content=false` leaves out the tree: an editor that receives it over the live connection reads the rest only.
  app.get<{ Params: { id: string }; Querystring: { content?: 'true' | 'false' } }>(
    '/documents/:id',
    { schema: { params: params('id'), querystring: query({ content: oneOf('true', 'false') }) } },
    async (request) => ({ data: record(membershipOf(request).member, request.params.id, request.query.content !== 'false') }),
  );

  app.patch<{ Params: { id: string }; Body: PatchBody }>(
    '/documents/:id',
    {
      schema: {
        params: params('id'),
        body: {
          ...body({
            title: str(500),
            pinned: bool,
            archived: bool,
            folder_id: nullableId,
            content: { type: 'object' },
            text_content: str(2_000_000),
            expected_version: int(0, Number.MAX_SAFE_INTEGER),
          }),
          minProperties: 1,
        },
      },
    },
    async (request) => {
      const { member } = membershipOf(request);
      const { content, text_content: _derivedHere, ...changes } = request.body;
      if (content !== undefined && (!isRichNode(content) || content.type !== 'doc')) {
        throw badRequest('content must be a document tree: an object of type "doc" with nested content');
      }
      // The plain text is derived from the shared document here; a client's copy of it is not stored.
      documentsService.update(member, request.params.id, { ...changes, ...(content ? { content: content as RichNode } : {}) });
      return { data: record(member, request.params.id) };
    },
  );

  app.delete<{ Params: { id: string } }>('/documents/:id', { schema: { params: params('id') } }, async (request, reply) => {
    documentsService.remove(membershipOf(request).member, request.params.id);
    return reply.status(204).send();
  });

  app.post<{ Params: { id: string }; Body: { folder_id?: string | null } | undefined }>(
    '/documents/:id/duplicate',
    { schema: { params: params('id'), body: body({ folder_id: nullableId }) } },
    async (request, reply) => {
      const { member } = membershipOf(request);
      const copy = documentsService.duplicate(member, request.params.id, request.body?.folder_id);
      reply.status(201);
      return { data: record(member, copy.document_id) };
    },
  );

  app.post<{ Params: { id: string }; Body: { folder_id: string | null } }>(
    '/documents/:id/move',
    { schema: { params: params('id'), body: body({ folder_id: nullableId }, ['folder_id']) } },
    async (request) => {
      const { member } = membershipOf(request);
      documentsService.move(member, request.params.id, request.body.folder_id);
      return { data: record(member, request.params.id) };
    },
  );

  app.get<{ Params: { id: string } }>('/documents/:id/versions', { schema: { params: params('id') } }, async (request) => ({
    data: documentsService.versions(membershipOf(request).member, request.params.id).map(versionRecord),
  }));

  app.post<{ Params: { id: string }; Body: { label?: string | null } | undefined }>(
    '/documents/:id/versions',
    { schema: { params: params('id'), body: body({ label: nullableStr(200) }) } },
    async (request, reply) => {
      reply.status(201);
      return { data: versionRecord(documentsService.saveVersion(membershipOf(request).member, request.params.id, request.body?.label)) };
    },
  );

  app.post<{ Params: { id: string; n: string } }>(
    '/documents/:id/versions/:n/restore',
    { schema: { params: { type: 'object', properties: { id, n: { type: 'string', pattern: '^[1-9][0-9]{0,8}$' } }, required: ['id', 'n'] }, body: emptyBody } },
    async (request) => {
      const { member } = membershipOf(request);
      const { backup } = documentsService.restore(member, request.params.id, Number(request.params.n));
      return { data: { document: record(member, request.params.id), backup_version: versionRecord(backup) } };
    },
  );

  app.post<{ Params: { id: string } }>('/documents/:id/extract-tasks', { schema: { params: params('id'), body: emptyBody } }, async (request) => {
    const text = documentsService.textOf(membershipOf(request).member, request.params.id);
    const result = text.trim() === '' ? null : extractTasks({ source_text: text.slice(0, 50_000), mode: 'plate', messages: [] });
    const tasks = result?.status === 'done' ? result.tasks : [];
    return {
      data: {
        assistant_message: result?.assistant_message ?? 'This document has no text yet.',
        tasks: tasks.map((task) => ({
          title: task.title,
          description: task.description,
          source_snippet:
            task.source_offset_start !== null && task.source_offset_end !== null
              ? text.slice(task.source_offset_start, task.source_offset_end).slice(0, SNIPPET_LENGTH)
              : task.title,
          estimated_minutes: task.estimated_minutes,
        })),
      },
    };
  });
}
