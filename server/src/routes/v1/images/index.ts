import fastifyMultipart from '@fastify/multipart';
import type { FastifyInstance, FastifyRequest } from 'fastify';
import { sniffContentType } from '../../../areas/entity-blocks/content-type.js';
import { requireManager } from '../../../areas/workspaces/workspace-service.js';
import { membershipOf } from '../../../http/authentication.js';
import { isoAt } from '../../../infra/clock.js';
import { ApiError, badRequest, found, notFound } from '../../../infra/errors.js';
import { body, params } from '../schemas.js';

const MAX_IMAGE_BYTES = 2 * 1024 * 1024;
const IMAGE_TYPES = new Set(['image/png', 'image/jpeg', 'image/webp', 'image/gif']);
const IMAGE_PATH = '/v1/images/';
/** A CSS colour for the picture's background: "#rgb" or "#rrggbb", or null for none. */
const background = body({ background: { type: ['string', 'null'], pattern: '^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$' } }, ['background']);

/** Avatars and workspace logos: uploaded as multipart, checked by their bytes, served with nosniff. */
export default async function imageRoutes(app: FastifyInstance): Promise<void> {
  const { images, users, workspaceService, clock, config } = app.services;
  await app.register(fastifyMultipart, { limits: { fileSize: MAX_IMAGE_BYTES, files: 1, fields: 0 } });
  const now = () => isoAt(clock.now());

  /** Reads the one uploaded picture; its type comes from its first bytes, never from what the sender claims. */
  async function uploadedImage(request: FastifyRequest): Promise<string> {
    if (!request.isMultipart()) throw badRequest('Send the picture as a multipart form in the field "file"');
    let bytes: Buffer | null = null;
    try {
      const file = await request.file();
      bytes = file ? await file.toBuffer() : null;
    } catch (error) {
      if (error instanceof app.multipartErrors.RequestFileTooLargeError) throw new ApiError(413, 'FILE_TOO_LARGE', 'Pictures can be at most 2MB');
      throw badRequest('The upload could not be read');
    }
    if (!bytes || bytes.length === 0) throw badRequest('Choose a picture to upload');
    const contentType = sniffContentType(bytes.subarray(0, 64));
    if (!IMAGE_TYPES.has(contentType)) throw new ApiError(415, 'UNSUPPORTED_IMAGE', 'Use a PNG, JPEG, WebP, or GIF picture');
    return `${config.webOrigin}${IMAGE_PATH}${images.save(contentType, bytes, now())}`;
  }

  /** Drops the stored picture behind an address this server handed out. */
  const forget = (url: string | null) => {
    if (url?.startsWith(`${config.webOrigin}${IMAGE_PATH}`)) images.remove(url.slice(config.webOrigin.length + IMAGE_PATH.length));
  };

  app.get<{ Params: { id: string } }>('/images/:id', { config: { auth: 'none' }, schema: { params: params('id') } }, async (request, reply) => {
    const image = images.find(request.params.id);
    if (!image) throw notFound('Image');
    return reply
      .header('Content-Type', image.content_type)
      .header('X-Content-Type-Options', 'nosniff')
      .header('Content-Security-Policy', "default-src 'none'; sandbox")
      .header('Cache-Control', 'private, max-age=86400, immutable')
      .send(image.bytes);
  });

  app.post('/me/avatar', async (request) => {
    const { member } = membershipOf(request);
    const url = await uploadedImage(request);
    const user = found(users.find(member.user_id), 'User');
    users.update(member.user_id, { avatar_url: url }, now());
    forget(user.avatar_url);
    return { data: { avatar_url: url } };
  });

  app.delete('/me/avatar', async (request) => {
    const { member } = membershipOf(request);
    const user = found(users.find(member.user_id), 'User');
    users.update(member.user_id, { avatar_url: null }, now());
    forget(user.avatar_url);
    return { data: { avatar_url: null } };
  });

  app.put<{ Body: { background: string | null } }>('/me/avatar-background', { schema: { body: background } }, async (request) => {
    users.update(membershipOf(request).member.user_id, { avatar_background: request.body.background }, now());
    return { data: { avatar_background: request.body.background } };
  });

  app.post('/workspaces/me/logo', async (request) => {
    const { workspace, member } = membershipOf(request);
    requireManager(member);
    const url = await uploadedImage(request);
    workspaceService.updateLogo(workspace, member, { logo_url: url }, now());
    forget(workspace.logo_url);
    return { data: { logo_url: url } };
  });

  app.delete('/workspaces/me/logo', async (request) => {
    const { workspace, member } = membershipOf(request);
    workspaceService.updateLogo(workspace, member, { logo_url: null }, now());
    forget(workspace.logo_url);
    return { data: { logo_url: null } };
  });

  app.put<{ Body: { background: string | null } }>('/workspaces/me/logo-background', { schema: { body: background } }, async (request) => {
    const { workspace, member } = membershipOf(request);
    workspaceService.updateLogo(workspace, member, { logo_background: request.body.background }, now());
    return { data: { logo_background: request.body.background } };
  });
}
