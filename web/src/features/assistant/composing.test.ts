import { describe, expect, it } from 'vitest';
import { ApiError } from '../../core/api/api-client';
import { applyStreamEvent, resumedConversation, sendFailureMessage, shownConversation, type SendProgress } from './ask-events';
import { readDraft, storeDraft } from './ask-storage';
import type { AskMessage } from './ask-types';
import { conversationAge, findTagTrigger, groupTurns, insertTag, keptRefs, slugOf, toolLabel } from './composing';

describe('tagging', () => {
  it.each([
    ['ask @ali', 8, { char: '@', start: 4, query: 'ali' }],
    ['ask #', 5, { char: '#', start: 4, query: '' }],
    ['about #road-map', 15, { char: '#', start: 6, query: 'road-map' }],
    ['mail a@b', 8, { char: '@', start: 6, query: 'b' }],
    ['ask @ali and', 12, null],
    ['ask @ali bob', 12, null],
    ['ask @al.i', 9, null],
    ['no tag here', 11, null],
  ])('%s (caret %i)', (text, caret, expected) => {
    expect(findTagTrigger(text, caret)).toEqual(expected);
  });

  it.each([
    ['Ada Lovelace', 'ada-lovelace'],
    ['  --Q3 Roadmap!! (draft)  ', 'q3-roadmap-draft'],
    ['Planificación año', 'planificación-año'],
    ['!!!', 'mention'],
    ['a'.repeat(60), 'a'.repeat(40)],
  ])('slug of %s', (label, slug) => {
    expect(slugOf(label)).toBe(slug);
  });

  it('replaces the trigger and typed text by the tag and a space', () => {
    expect(insertTag('ask #ro about', { char: '#', start: 4, query: 'ro' }, 7, 'roadmap')).toEqual({ text: 'ask #roadmap  about', caret: 13 });
  });

  it('keeps only references whose tag still occurs, ignoring case', () => {
    const refs = [
      { type: 'user', id: 'a1', label: 'Ada', handle: 'ada' },
      { type: 'project', id: 'p1', label: 'Roadmap', handle: 'roadmap' },
      { type: 'goal', id: 'g1', label: 'Goal', handle: null },
    ];
    expect(keptRefs('ask @ADA about #g1', refs).map((ref) => ref.id)).toEqual(['a1', 'g1']);
    expect(keptRefs('nothing tagged', refs)).toEqual([]);
  });
});

const message = (message_id: string, role: AskMessage['role']): AskMessage => ({ message_id, role, status: 'complete' });

describe('turns, ages and labels', () => {
  it('makes each user message a turn and groups the others between them', () => {
    const turns = groupTurns([message('t0', 'tool'), message('u1', 'user'), message('t1', 'tool'), message('a1', 'assistant'), message('u2', 'user'), message('u3', 'user'), message('a3', 'assistant')]);
    expect(turns.map((turn) => `${turn.role}:${turn.messages.map((m) => m.message_id).join(',')}`)).toEqual(['assistant:t0', 'user:u1', 'assistant:t1,a1', 'user:u2', 'user:u3', 'assistant:a3']);
  });

  it('tells a conversation’s age', () => {
    const now = Date.parse('2026-03-10T12:00:00Z');
    expect(['2026-03-10T11:59:30Z', '2026-03-10T11:15:00Z', '2026-03-10T07:00:00Z', '2026-03-07T12:00:00Z'].map((at) => conversationAge(at, now))).toEqual(['just now', '45m ago', '5h ago', '3d ago']);
    expect(conversationAge('2026-02-01T12:00:00Z', now)).toBe(new Date('2026-02-01T12:00:00Z').toLocaleDateString());
  });

  it('names tools with capitalised words', () => {
    expect(toolLabel('time_spent')).toBe('Time Spent');
    expect(toolLabel('get_plate')).toBe('Get Plate');
  });
});

describe('the send state', () => {
  const start: SendProgress = { messages: [], questionId: 'local-1', accepted: false, conversationId: null, error: null };

  it('takes the real id on user_message, appends tool results and answers, and notes the conversation', () => {
    let progress = applyStreamEvent(start, { event: 'user_message', data: { conversation_id: 'c1', message_id: 'm1' } });
    expect(progress).toMatchObject({ accepted: true, conversationId: 'c1', questionId: 'm1' });
    progress = applyStreamEvent(progress, { event: 'tool_result', data: { message_id: 'm2', tool_name: 'suggest_task', tool_use_id: 'u1', output: {}, is_suggestion: true } });
    progress = applyStreamEvent(progress, { event: 'error', data: {} });
    expect(progress.error).toBe('Something went wrong');
    progress = applyStreamEvent(progress, { event: 'assistant_message', data: { message_id: 'm3', blocks: [], finish: 'MaxTokens' } });
    expect(progress.messages).toEqual([
      expect.objectContaining({ message_id: 'm2', role: 'tool', suggestion_state: 'pending' }),
      expect.objectContaining({ message_id: 'm3', role: 'assistant', status: 'interrupted', usage: expect.objectContaining({ input_tokens: 0 }) }),
    ]);
    expect(applyStreamEvent(progress, { event: 'done', data: { conversation_id: 'c1' } }).conversationId).toBe('c1');
  });

  it('words failures by their kind', () => {
    expect(sendFailureMessage(new ApiError(503, 'UNAVAILABLE', 'Service Unavailable'))).toBe('The assistant is temporarily unavailable — please try again in a moment.');
    expect(sendFailureMessage(new ApiError(429, 'RATE_LIMITED', 'Too many requests'))).toBe('Too many requests');
    expect(sendFailureMessage('odd')).toBe('Failed to send');
  });

  it('opens a new conversation for ask=1 unless the last one is still listed', () => {
    expect(shownConversation('1')).toBeNull();
    expect(shownConversation('new')).toBeNull();
    expect(shownConversation('c9')).toBe('c9');
    expect(resumedConversation('1', [{ conversation_id: 'c1' }], 'c1')).toBe('c1');
    expect(resumedConversation('1', [{ conversation_id: 'c1' }], 'archived')).toBeNull();
    expect(resumedConversation('c2', [{ conversation_id: 'c1' }], 'c1')).toBeNull();
  });
});

describe('drafts', () => {
  it('keeps one draft per conversation and removes an emptied one', () => {
    storeDraft(null, 'new question');
    storeDraft('c1', 'follow-up');
    expect([readDraft(null), readDraft('c1'), readDraft('c2')]).toEqual(['new question', 'follow-up', '']);
    storeDraft('c1', '');
    expect(localStorage.getItem('zobrin:ask-draft:c1')).toBeNull();
  });
});
