import { useCallback, useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextArea } from '../../core/ui/field';
import { type CommentRecord, commentActions, deleteWarning, displayOrder, initialOf } from './comment-thread';
import { MarkdownContent } from './markdown-content';
import './entity-blocks.css';

/** A comment's anchor as an owner that shows passages (the document editor) receives it. */
export type HandedAnchor = { commentId: string; text: string; from: number; to: number };

type CommentsBlockProps = {
  entityType: string;
  entityId: string;
  refreshKey?: number;
  /** The owner handles anchors: they become jump buttons, and every live comment's anchor is handed over on load. */
  onJumpToAnchor?: (anchor: { text: string; from?: number }, commentId: string) => void;
  onAnchors?: (anchors: HandedAnchor[]) => void;
  /** The comment the owner marks (drawn with a dark outline). */
  highlightedCommentId?: string | null;
};

/** The anchors of every comment not deleted, replies included. */
export function liveAnchors(comments: CommentRecord[]): HandedAnchor[] {
  return comments.flatMap((comment) => [comment, ...comment.replies])
    .filter((comment) => comment.deleted_at === null && comment.anchor)
    .map((comment) => ({ commentId: comment.comment_id, text: comment.anchor!.text, from: comment.anchor!.from ?? 0, to: comment.anchor!.to ?? 0 }));
}

const stamp = (iso: string) =>
  new Date(iso).toLocaleString('en-US', { month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' });

/** Threaded Markdown comments on one entity, with edit, delete (with replies) and one level of replies. */
export function CommentsBlock({ entityType, entityId, refreshKey = 0, onJumpToAnchor, onAnchors, highlightedCommentId = null }: CommentsBlockProps) {
  const [comments, setComments] = useState<CommentRecord[] | null>(null);
  const [draft, setDraft] = useState('');
  const [posting, setPosting] = useState(false);
  const [editing, setEditing] = useState<{ id: string; text: string } | null>(null);
  const [replying, setReplying] = useState<{ id: string; text: string } | null>(null);
  const [deleting, setDeleting] = useState<CommentRecord | null>(null);
  const [busy, setBusy] = useState(false);

  const load = useCallback(async () => {
    try {
      const reply = await apiClient.get<{ data: CommentRecord[] }>(`/comments?entity_type=${encodeURIComponent(entityType)}&entity_id=${encodeURIComponent(entityId)}`);
      setComments(reply.data);
      onAnchors?.(liveAnchors(reply.data));
    } catch {
      setComments((current) => current ?? []);
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [entityType, entityId]);

  useEffect(() => {
    void load();
  }, [load, refreshKey]);

  async function run(action: () => Promise<unknown>, after: () => void) {
    setBusy(true);
    try {
      await action();
      after();
      await load();
    } catch {
      // The server client showed the failure; the block keeps its state.
    } finally {
      setBusy(false);
    }
  }

  const post = async () => {
    setPosting(true);
    await run(() => apiClient.post('/comments', { entity_type: entityType, entity_id: entityId, content: draft.trim() }), () => setDraft(''));
    setPosting(false);
  };

  const view = (comment: CommentRecord, isReply: boolean) => {
    const deleted = comment.deleted_at !== null;
    const actions = commentActions(comment, isReply);
    return (
      <li
        key={comment.comment_id}
        className={['comment', deleted && 'comment--deleted', comment.comment_id === highlightedCommentId && 'comment--highlighted'].filter(Boolean).join(' ')}
      >
        <div className="comment__head">
          {comment.author_avatar_url ? (
            <img className="comment__avatar" src={comment.author_avatar_url} alt="" />
          ) : (
            <span className="comment__avatar" aria-hidden="true">
              {initialOf(comment.author_name)}
            </span>
          )}
          <strong>{deleted ? '[deleted]' : comment.author_name || 'Unknown'}</strong>
          <time dateTime={comment.created_at}>{stamp(comment.created_at)}</time>
          {comment.edit_count > 0 && !deleted && <span className="comment__edited">(edited)</span>}
        </div>
        {comment.anchor && (
          <p className="comment__anchor">
            Referenced text{' '}
            {onJumpToAnchor ? (
              <button type="button" className="comment__anchor-jump" title="Jump to this text in the document" onClick={() => onJumpToAnchor(comment.anchor!, comment.comment_id)}>
                <q>{comment.anchor.text}</q>
              </button>
            ) : (
              <q>{comment.anchor.text}</q>
            )}
          </p>
        )}
        {editing?.id === comment.comment_id ? (
          <div className="comment__box">
            <TextArea aria-label="Edit comment" placeholder="Edit comment..." value={editing.text} onChange={(event) => setEditing({ id: comment.comment_id, text: event.target.value })} />
            <Button size="sm" tone="primary" loading={busy} disabled={!editing.text.trim()} onClick={() => void run(() => apiClient.patch(`/comments/${comment.comment_id}`, { content: editing.text.trim() }), () => setEditing(null))}>
              {busy ? 'Saving...' : 'Save'}
            </Button>
            <Button size="sm" tone="ghost" onClick={() => setEditing(null)}>
              Cancel
            </Button>
          </div>
        ) : (
          !deleted && <MarkdownContent content={comment.content} references={comment.references} />
        )}
        {actions.length > 0 && editing?.id !== comment.comment_id && (
          <div className="comment__actions">
            <Button size="sm" tone="ghost" onClick={() => setEditing({ id: comment.comment_id, text: comment.content })}>
              Edit
            </Button>
            <Button size="sm" tone="ghost" onClick={() => setDeleting(comment)}>
              Delete
            </Button>
            {actions.includes('reply') && (
              <Button size="sm" tone="ghost" onClick={() => setReplying({ id: comment.comment_id, text: '' })}>
                Reply
              </Button>
            )}
          </div>
        )}
        {replying?.id === comment.comment_id && (
          <div className="comment__box">
            <TextArea aria-label="Write a reply" placeholder="Write a reply..." value={replying.text} onChange={(event) => setReplying({ id: comment.comment_id, text: event.target.value })} />
            <Button
              size="sm"
              tone="primary"
              loading={busy}
              disabled={!replying.text.trim()}
              onClick={() => void run(() => apiClient.post('/comments', { entity_type: entityType, entity_id: entityId, content: replying.text.trim(), parent_comment_id: comment.comment_id }), () => setReplying(null))}
            >
              {busy ? 'Posting...' : 'Reply'}
            </Button>
            <Button size="sm" tone="ghost" onClick={() => setReplying(null)}>
              Cancel
            </Button>
          </div>
        )}
        {comment.replies.length > 0 && <ul className="comment__replies">{comment.replies.map((reply) => view(reply, true))}</ul>}
      </li>
    );
  };

  return (
    <section className="entity-block" aria-labelledby={`comments-${entityId}`}>
      <h3 id={`comments-${entityId}`} className="entity-block__title">
        Comments{comments && comments.length > 0 ? ` (${comments.length})` : ''}
      </h3>
      <Field label="Comment" hideLabel hint="@mention people · #S:id #G:id #T:id #P:id to link entities">
        <TextArea placeholder="Write a comment... (Markdown supported)" value={draft} onChange={(event) => setDraft(event.target.value)} rows={2} />
      </Field>
      <div className="entity-block__row">
        <Button size="sm" tone="primary" loading={posting} disabled={!draft.trim()} onClick={() => void post()}>
          {posting ? 'Posting...' : 'Post'}
        </Button>
      </div>
      {comments === null ? <p className="entity-block__muted">Loading...</p> : comments.length === 0 ? <p className="entity-block__muted">No comments yet</p> : <ul className="comment-list">{displayOrder(comments).map((comment) => view(comment, false))}</ul>}
      <Dialog
        open={deleting !== null}
        onOpenChange={(open) => !open && setDeleting(null)}
        size="sm"
        title="Delete comment"
        description={deleting ? deleteWarning(deleting.replies.length) : undefined}
        footer={
          <>
            <Button tone="ghost" onClick={() => setDeleting(null)}>
              Cancel
            </Button>
            <Button tone="danger" loading={busy} onClick={() => deleting && void run(() => apiClient.delete(`/comments/${deleting.comment_id}`), () => setDeleting(null))}>
              {busy ? 'Deleting...' : 'Delete'}
            </Button>
          </>
        }
      />
    </section>
  );
}
