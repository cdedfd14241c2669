import fastifyMultipart from '@fastify/multipart';
import type { FastifyInstance } from 'fastify';
import { membershipOf } from '../../../http/authentication.js';
import { mayShowInline } from '../../../areas/entity-blocks/content-type.js';
import { ApiError, badRequest, notFound } from '../../../infra/errors.js';
import { id, params, query, str } from '../schemas.js';

const FIELD_LIMIT = 1000;

/** RFC 6266 filename parameters: an ASCII fallback and the UTF-8 name. */
function contentDisposition(kind: 'inline' | 'attachment', fileName: string): string {
  const ascii = fileName.replace(/[^\x20-\x7e]/g, '_').replace(/[\\"]/g, '_');
  return `${kind}; filename="${ascii}"; filename*=UTF-8''${encodeURIComponent(fileName)}`;
}

/** Files attached to entities: multipart upload, listing, one-file download tokens, deletion. */
export default async function attachmentRoutes(app: FastifyInstance): Promise<void> {
  const { attachmentsService, config } = app.services;
  await app.register(fastifyMultipart, { limits: { fileSize: config.attachmentLimitBytes, files: 1, fields: 5, fieldSize: FIELD_LIMIT } });

  // With an entity: that entity's files. Without: every file of the workspace the caller may see.
  app.get<{ Querystring: { entity_type?: string; entity_id?: string } }>(
    '/attachments',
    { schema: { querystring: query({ entity_type: str(40, 1), entity_id: id }) } },
    async (request) => {
      const { member } = membershipOf(request);
      const { entity_type: entityType, entity_id: entityId } = request.query;
      if (entityType === undefined && entityId === undefined) return { data: attachmentsService.listWorkspace(member) };
      if (entityType === undefined || entityId === undefined) throw badRequest('Give both entity_type and entity_id, or neither');
      return { data: attachmentsService.list(member, entityType, entityId) };
    },
  );

  app.get<{ Params: { id: string } }>('/attachments/:id', { schema: { params: params('id') } }, async (request) => ({
    data: attachmentsService.get(membershipOf(request).member, request.params.id),
  }));

  app.post('/attachments', async (request, reply) => {
    const { member } = membershipOf(request);
    if (!request.isMultipart()) throw badRequest('Send the file as a multipart form with entity_type, entity_id and file');
    const fields: Record<string, string> = {};
    let file: { name: string; content: Buffer } | null = null;
    try {
      for await (const part of request.parts()) {
        if (part.type === 'file') {
          if (part.fieldname !== 'file' || file) throw badRequest('Send exactly one file, in the field "file"');
          file = { name: part.filename, content: await part.toBuffer() };
        } else if (typeof part.value === 'string') {
          fields[part.fieldname] = part.value;
        }
      }
    } catch (error) {
      if (error instanceof app.multipartErrors.RequestFileTooLargeError) {
        throw new ApiError(413, 'FILE_TOO_LARGE', `Files can be at most ${Math.floor(config.attachmentLimitBytes / (1024 * 1024))} MB`);
      }
      if (error instanceof ApiError) throw error;
      throw badRequest('The upload could not be read');
    }
    const entityType = fields.entity_type?.trim();
    const entityId = fields.entity_id?.trim();
    if (!entityType || !entityId) throw badRequest('entity_type and entity_id are required');
    if (!file) throw badRequest('Choose a file to upload');
    reply.status(201);
    return { data: attachmentsService.upload(member, { entity_type: entityType, entity_id: entityId, file_name: file.name, content: file.content, description: fields.description ?? null }) };
  });

  app.delete<{ Params: { id: string } }>('/attachments/:id', { schema: { params: params('id') } }, async (request, reply) => {
    attachmentsService.remove(membershipOf(request).member, request.params.id);
    return reply.status(204).send();
  });

  // The download token in `token` opens this one file for a few minutes; no access token goes into the address.
  app.get<{ Params: { id: string }; Querystring: { token: string; dl?: string } }>(
    '/attachments/:id/download',
    { config: { auth: 'none' }, schema: { params: params('id'), querystring: query({ token: str(200, 1), dl: str(5) }, ['token']) } },
    async (request, reply) => {
      const row = attachmentsService.forDownload(request.params.id, request.query.token);
      if (!row) throw notFound('Attachment');
      const inline = mayShowInline(row.content_type) && request.query.dl === undefined;
      reply
        .header('Content-Type', row.content_type === 'text/plain' ? 'text/plain; charset=utf-8' : row.content_type)
        .header('Content-Length', String(row.file_size_bytes))
        .header('Content-Disposition', contentDisposition(inline ? 'inline' : 'attachment', row.file_name))
        .header('X-Content-Type-Options', 'nosniff')
        .header('Content-Security-Policy', "default-src 'none'; img-src 'self'; media-src 'self'; style-src 'unsafe-inline'; sandbox")
        .header('Cache-Control', 'private, no-store');
      return reply.send(attachmentsService.content(row));
    },
  );
}
