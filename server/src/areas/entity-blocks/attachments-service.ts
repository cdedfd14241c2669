import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import { forbidden, found, notFound } from '../../infra/errors.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import type { AttachmentRow, AttachmentsRepository } from './attachments-repository.js';
import { safeFileName, sniffContentType } from './content-type.js';
import type { DownloadTokens } from './download-tokens.js';
import type { EntityDirectory } from './entity-directory.js';
import type { FileStore } from './file-store.js';

/** Every workspace's storage allowance for attachments. */
export const WORKSPACE_STORAGE_ALLOWANCE_BYTES = 10 * 1024 * 1024 * 1024;

export interface AttachmentsDeps {
  clock: Clock;
  attachments: AttachmentsRepository;
  directory: EntityDirectory;
  files: FileStore;
  tokens: DownloadTokens;
}

/** Files attached to entities: stored by content hash, typed by their bytes, downloaded by one-file tokens. */
export class AttachmentsService {
  constructor(private readonly deps: AttachmentsDeps) {}

  record(row: AttachmentRow) {
    const token = this.deps.tokens.issue(row.attachment_id, this.deps.clock.now());
    return {
      attachment_id: row.attachment_id,
      entity_type: row.entity_type,
      entity_id: row.entity_id,
      file_name: row.file_name,
      content_type: row.content_type,
      file_size_bytes: row.file_size_bytes,
      description: row.description,
      created_at: row.created_at,
      download_url: `/v1/attachments/${row.attachment_id}/download?token=${encodeURIComponent(token)}`,
    };
  }

  private entity(member: MemberRow, type: string, id: string) {
    return found(this.deps.directory.visible(member.workspace_id, member.actor_id, type, id), 'Entity');
  }

  /** The attachment when the caller may see the entity it hangs on. */
  private visible(member: MemberRow, attachmentId: string): AttachmentRow {
    const row = this.deps.attachments.find(attachmentId);
    if (!row || row.workspace_id !== member.workspace_id || !this.deps.directory.visible(member.workspace_id, member.actor_id, row.entity_type, row.entity_id)) {
      throw notFound('Attachment');
    }
    return row;
  }

  list(member: MemberRow, entityType: string, entityId: string) {
    this.entity(member, entityType, entityId);
    return this.deps.attachments.onEntity(member.workspace_id, entityType, entityId).map((row) => this.record(row));
  }

  get(member: MemberRow, attachmentId: string) {
    return this.record(this.visible(member, attachmentId));
  }

  /** Every attachment of the workspace the member may see, each saying whether the member may delete it. */
  listWorkspace(member: MemberRow) {
    return this.deps.attachments
      .visibleInWorkspace(member.workspace_id, member.actor_id)
      .map((row) => ({ ...this.record(row), can_delete: this.mayDelete(member, row) }));
  }

  usage(member: MemberRow) {
    const { used_bytes: used, file_count: files } = this.deps.attachments.usage(member.workspace_id);
    const limit = WORKSPACE_STORAGE_ALLOWANCE_BYTES;
    return { used_bytes: used, limit_bytes: limit, used_pct: Math.round((used / limit) * 100), file_count: files };
  }

  /** Files are deleted by whoever uploaded them, the owner of what they hang on, or a workspace owner or admin. */
  private mayDelete(member: MemberRow, row: AttachmentRow): boolean {
    if (row.uploaded_by_actor_id === member.actor_id || member.role === 'owner' || member.role === 'admin') return true;
    return this.deps.directory.find(member.workspace_id, row.entity_type, row.entity_id)?.owner_actor_id === member.actor_id;
  }

  upload(member: MemberRow, input: { entity_type: string; entity_id: string; file_name: string | undefined; content: Buffer; description?: string | null }) {
    this.entity(member, input.entity_type, input.entity_id);
    const sha256 = this.deps.files.put(input.content);
    const row = this.deps.attachments.insert({
      workspace_id: member.workspace_id,
      entity_type: input.entity_type,
      entity_id: input.entity_id,
      file_name: safeFileName(input.file_name),
      content_type: sniffContentType(input.content.subarray(0, 4096)),
      file_size_bytes: input.content.length,
      content_sha256: sha256,
      description: input.description?.trim() || null,
      uploaded_by_actor_id: member.actor_id,
      created_at: isoAt(this.deps.clock.now()),
    });
    return this.record(row);
  }

  remove(member: MemberRow, attachmentId: string): void {
    const row = this.visible(member, attachmentId);
    if (!this.mayDelete(member, row)) throw forbidden('Only the person who uploaded this file, the owner of what it is attached to, or a workspace admin can delete it');
    this.deps.attachments.remove(row.attachment_id);
    // Identical files are stored once; the content goes with its last attachment.
    if (this.deps.attachments.usesOf(row.content_sha256) === 0) this.deps.files.remove(row.content_sha256);
  }

  /** The attachment a download token opens, or null when the token is wrong or expired. */
  forDownload(attachmentId: string, token: string): AttachmentRow | null {
    if (!this.deps.tokens.valid(attachmentId, token, this.deps.clock.now())) return null;
    return this.deps.attachments.find(attachmentId);
  }

  content(row: AttachmentRow) {
    return this.deps.files.read(row.content_sha256);
  }
}
