import { describe, expect, it } from 'vitest';
import { completionAt, insertCompletion, mentionText } from './note-completion';

describe('completionAt', () => {
  it.each([
    ['ping @an', 8, { kind: 'mention', word: 'an', start: 5 }],
    ['@', 1, { kind: 'mention', word: '', start: 0 }],
    ['see @ana.l-x_1', 14, { kind: 'mention', word: 'ana.l-x_1', start: 4 }],
    ['mail a@b', 8, null],
    ['ping @an and more', 17, null],
    ['see #T:budg', 11, { kind: 'reference', ref: 'T', word: 'budg', start: 4 }],
    ['#S:', 3, { kind: 'reference', ref: 'S', word: '', start: 0 }],
    ['see #X:budg', 11, null],
    ['about #release', 14, { kind: 'tag', word: 'release', start: 6 }],
    ['issue #42', 9, null],
  ] as const)('%s (caret %i)', (text, caret, expected) => {
    expect(completionAt(text, caret)).toEqual(expected);
  });

  it('reads only the text before the caret', () => {
    expect(completionAt('ping @an tomorrow', 8)).toEqual({ kind: 'mention', word: 'an', start: 5 });
  });
});

describe('insertCompletion', () => {
  it('replaces the marker word up to the caret and keeps the rest', () => {
    const completion = completionAt('ping @an tomorrow', 8)!;
    expect(insertCompletion('ping @an tomorrow', 8, completion, '@Ana_Lima ')).toEqual({ text: 'ping @Ana_Lima  tomorrow', caret: 15 });
    const reference = completionAt('see #T:bud', 10)!;
    expect(insertCompletion('see #T:bud', 10, reference, '#T:tsk_9 ')).toEqual({ text: 'see #T:tsk_9 ', caret: 13 });
  });
});

describe('mentionText', () => {
  it.each([
    [{ display_name: 'Ana Maria\tLima', email: 'ana@example.com' }, '@Ana_Maria_Lima '],
    [{ display_name: '  ', email: 'cy@example.com' }, '@cy@example.com '],
  ])('%o', (member, expected) => {
    expect(mentionText(member)).toBe(expected);
  });
});
