import type { Clock } from '../../infra/clock.js';
import { isoAt } from '../../infra/clock.js';
import type { Db } from '../../infra/database.js';
import { badRequest, forbidden, found, notFound } from '../../infra/errors.js';
import type { MentionsService } from '../mentions/mentions-service.js';
import type { MemberRow } from '../workspaces/workspaces-repository.js';
import { resolveReferences } from './comment-references.js';
import type { CommentRow, CommentsRepository } from './comments-repository.js';
import type { EntityDirectory } from './entity-directory.js';

/** The notification a mentioned member gets. */
export const COMMENT_MENTION_TYPE = 'comment_mention';
const EXCERPT_LENGTH = 120;

/** Tells one member something (the notifications service). */
export type Notify = (actorId: string, type: string, payload: Record<string, unknown>) => void;

export interface NewComment {
  entity_type: string;
  entity_id: string;
  content: string;
  parent_comment_id?: string | null;
  anchor?: { text: string; from?: number; to?: number } | null;
}

/** Threaded comments (one level of replies) on anything in the workspace; whom each one mentions is recorded and told. */
export class CommentsService {
  constructor(private readonly deps: { db: Db; clock: Clock; comments: CommentsRepository; directory: EntityDirectory; mentions: MentionsService; notify: Notify }) {}

  private record(row: CommentRow, replies: CommentRow[] = []): Record<string, unknown> {
    const deleted = row.deleted_at !== null;
    return {
      comment_id: row.comment_id,
      entity_type: row.entity_type,
      entity_id: row.entity_id,
      parent_comment_id: row.parent_comment_id,
      author_actor_id: row.author_actor_id,
      author_name: row.author_name,
      author_avatar_url: row.author_avatar_url,
      created_at: row.created_at,
      content: deleted ? '' : row.content,
      references: deleted ? [] : resolveReferences(row.content, row.workspace_id, this.deps.directory),
      edit_count: row.edit_count,
      deleted_at: row.deleted_at,
      anchor: row.anchor_text ? { text: row.anchor_text, ...(row.anchor_from !== null && row.anchor_to !== null ? { from: row.anchor_from, to: row.anchor_to } : {}) } : null,
      replies: replies.map((reply) => this.record(reply)),
    };
  }

  private entityOrNotFound(member: MemberRow, type: string, id: string) {
    return found(this.deps.directory.visible(member.workspace_id, member.actor_id, type, id), 'Entity');
  }

  /** Top-level comments in the order written, each with its replies. */
  list(member: MemberRow, entityType: string, entityId: string) {
    this.entityOrNotFound(member, entityType, entityId);
    const rows = this.deps.comments.onEntity(member.workspace_id, entityType, entityId);
    const replies = new Map<string, CommentRow[]>();
    for (const row of rows) if (row.parent_comment_id) replies.set(row.parent_comment_id, [...(replies.get(row.parent_comment_id) ?? []), row]);
    return rows.filter((row) => !row.parent_comment_id).map((row) => this.record(row, replies.get(row.comment_id)));
  }

  create(member: MemberRow, input: NewComment) {
    const content = input.content.trim();
    if (!content) throw badRequest('A comment needs some text');
    this.entityOrNotFound(member, input.entity_type, input.entity_id);
    if (input.parent_comment_id) {
      const parent = this.deps.comments.find(member.workspace_id, input.parent_comment_id);
      if (!parent || parent.entity_type !== input.entity_type || parent.entity_id !== input.entity_id) throw notFound('Comment');
      if (parent.parent_comment_id) throw badRequest('Replies cannot have replies of their own');
      if (parent.deleted_at) throw badRequest('That comment was deleted');
    }
    const now = isoAt(this.deps.clock.now());
    const row = {
      workspace_id: member.workspace_id, entity_type: input.entity_type, entity_id: input.entity_id, parent_comment_id: input.parent_comment_id ?? null,
      author_actor_id: member.actor_id, content, anchor_text: input.anchor?.text ?? null, anchor_from: input.anchor?.from ?? null, anchor_to: input.anchor?.to ?? null,
    };
    const { id, mentioned } = this.deps.db.transaction(() => {
      const commentId = this.deps.comments.insert(row, now);
      return { id: commentId, mentioned: this.deps.mentions.recordFor({ ...row, comment_id: commentId }, now) };
    })();
    const created = this.deps.comments.find(member.workspace_id, id)!;
    this.notifyMentioned(created, mentioned);
    return this.record(created);
  }

  /** Tells each member the new comment mentions (its author never is). */
  private notifyMentioned(comment: CommentRow, actorIds: readonly string[]): void {
    const author = comment.author_name ?? 'Someone';
    const excerpt = comment.content.length > EXCERPT_LENGTH ? `${comment.content.slice(0, EXCERPT_LENGTH)}…` : comment.content;
    for (const actorId of actorIds) {
      this.deps.notify(actorId, COMMENT_MENTION_TYPE, {
        message: `${author} mentioned you: ${excerpt}`,
        commenter_name: author,
        comment_id: comment.comment_id,
        entity_type: comment.entity_type,
        entity_id: comment.entity_id,
        ...(comment.entity_type === 'session' ? { session_id: comment.entity_id } : {}),
      });
    }
  }

  private ownLive(member: MemberRow, commentId: string): CommentRow {
    const comment = found(this.deps.comments.find(member.workspace_id, commentId), 'Comment');
    if (comment.deleted_at) throw notFound('Comment');
    const manager = member.role === 'owner' || member.role === 'admin';
    if (comment.author_actor_id !== member.actor_id && !manager) throw forbidden('Only the author can change this comment');
    return comment;
  }

  edit(member: MemberRow, commentId: string, content: string) {
    const comment = this.ownLive(member, commentId);
    if (comment.author_actor_id !== member.actor_id) throw forbidden('Only the author can edit this comment');
    const text = content.trim();
    if (!text) throw badRequest('A comment needs some text');
    const now = isoAt(this.deps.clock.now());
    this.deps.db.transaction(() => {
      this.deps.comments.edit(commentId, text, now);
      this.deps.mentions.recordFor({ ...comment, content: text }, now);
    })();
    return this.record(this.deps.comments.find(member.workspace_id, commentId)!);
  }

  remove(member: MemberRow, commentId: string): void {
    this.ownLive(member, commentId);
    this.deps.comments.remove(commentId);
  }
}
