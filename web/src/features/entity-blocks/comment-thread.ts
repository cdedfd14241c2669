import type { Reference } from './markdown-content';

export interface CommentRecord {
  comment_id: string;
  author_name: string | null;
  author_avatar_url?: string | null;
  created_at: string;
  content: string;
  references: Reference[];
  edit_count: number;
  deleted_at: string | null;
  anchor?: { text: string; from?: number; to?: number } | null;
  replies: CommentRecord[];
}

/** Top-level comments newest first (the reverse of the server's order); replies keep the server's order. */
export function displayOrder(comments: CommentRecord[]): CommentRecord[] {
  return [...comments].reverse();
}

/** The confirmation text for deleting a comment with its replies. */
export function deleteWarning(replyCount: number): string {
  if (replyCount === 0) return 'This will permanently delete this comment. This cannot be undone.';
  return `This will permanently delete this comment and ${replyCount} ${replyCount === 1 ? 'reply' : 'replies'}. This cannot be undone.`;
}

/** What a comment offers: nothing once deleted; replies never offer a reply of their own. */
export function commentActions(comment: CommentRecord, isReply: boolean): ('edit' | 'delete' | 'reply')[] {
  if (comment.deleted_at) return [];
  return isReply ? ['edit', 'delete'] : ['edit', 'delete', 'reply'];
}

export function initialOf(name: string | null): string {
  return name?.trim().charAt(0).toUpperCase() || '?';
}
