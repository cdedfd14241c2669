import { describe, expect, it } from 'vitest';
import { type Mention, mentionAge, mentionHeadline, mentionPath } from './mention-rules';

const makeMention = (extra: Partial<Mention> = {}): Mention => ({
  mention_id: 'mnt_1', comment_id: 'cmt_1', parent_comment_id: null, entity_type: 'task', entity_id: 'tsk 1', entity_label: 'Fix login',
  author_actor_id: 'act_2', author_name: 'Ana López', author_avatar_url: null, snippet: '@mira look', created_at: '2026-03-10T09:00:00Z', read_at: null, ...extra,
});

describe('mentionPath', () => {
  it.each([
    ['session', '/sessions/tsk%201'],
    ['task', '/tasks/tsk%201'],
    ['goal', '/goals/tsk%201'],
    ['project', '/projects/tsk%201'],
    ['document', '/documents/tsk%201'],
    ['plate_item', null],
  ])('opens a %s at %s', (entityType, path) => {
    expect(mentionPath(makeMention({ entity_type: entityType }))).toBe(path);
  });
});

describe('mentionHeadline', () => {
  it('names who wrote and what was commented, and says when it was a reply or the entity is gone', () => {
    expect(mentionHeadline(makeMention())).toEqual({ who: 'Ana López', where: 'on the task “Fix login”' });
    expect(mentionHeadline(makeMention({ parent_comment_id: 'cmt_0', entity_type: 'document', entity_label: 'Plan' })).where).toBe('in a reply on the document “Plan”');
    expect(mentionHeadline(makeMention({ author_name: null, entity_label: null }))).toEqual({ who: 'Someone', where: 'on a task that was removed' });
  });
});

describe('mentionAge', () => {
  const now = new Date(2026, 2, 10, 12, 0).getTime();
  it.each([
    [new Date(2026, 2, 10, 11, 59, 30), 'just now'],
    [new Date(2026, 2, 10, 11, 55), '5m ago'],
    [new Date(2026, 2, 10, 9, 0), '3h ago'],
    [new Date(2026, 2, 9, 8, 0), 'Yesterday'],
    [new Date(2026, 2, 4, 8, 0), 'Mar 4'],
    [new Date(2025, 11, 24, 8, 0), 'Dec 24, 2025'],
  ])('%s reads %s', (at, label) => {
    expect(mentionAge(at.toISOString(), now)).toBe(label);
  });
});
