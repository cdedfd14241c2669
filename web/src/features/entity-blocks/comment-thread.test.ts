import { describe, expect, it } from 'vitest';
import { type CommentRecord, commentActions, deleteWarning, displayOrder, initialOf } from './comment-thread';

const comment = (id: string, extra: Partial<CommentRecord> = {}): CommentRecord => ({
  comment_id: id, author_name: 'Ann', created_at: '2026-03-02T10:00:00Z', content: id, references: [], edit_count: 0, deleted_at: null, replies: [], ...extra,
});

describe('comment threads', () => {
  it('shows top-level comments newest first and keeps replies in order', () => {
    const ordered = displayOrder([comment('a', { replies: [comment('r1'), comment('r2')] }), comment('b')]);
    expect(ordered.map((entry) => entry.comment_id)).toEqual(['b', 'a']);
    expect(ordered[1]!.replies.map((entry) => entry.comment_id)).toEqual(['r1', 'r2']);
  });

  it.each([
    [0, 'This will permanently delete this comment. This cannot be undone.'],
    [1, 'This will permanently delete this comment and 1 reply. This cannot be undone.'],
    [3, 'This will permanently delete this comment and 3 replies. This cannot be undone.'],
  ])('warns about %i replies', (count, text) => expect(deleteWarning(count)).toBe(text));

  it('offers nothing on a deleted comment and no reply on a reply', () => {
    expect(commentActions(comment('a', { deleted_at: '2026-03-02T11:00:00Z', replies: [comment('r')] }), false)).toEqual([]);
    expect(commentActions(comment('r'), true)).toEqual(['edit', 'delete']);
    expect(commentActions(comment('a'), false)).toEqual(['edit', 'delete', 'reply']);
  });

  it('draws the first letter of the name, or a question mark', () => {
    expect(initialOf('ann')).toBe('A');
    expect(initialOf(null)).toBe('?');
  });
});
