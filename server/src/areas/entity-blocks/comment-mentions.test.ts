import { describe, expect, it } from 'vitest';
import { mentionedMembers } from './comment-mentions.js';

const members = [
  { actor_id: 'a1', display_name: 'Ana Lima', email: 'ana@example.com' },
  { actor_id: 'a2', display_name: 'Bo', email: 'bo@example.com' },
  { actor_id: 'a3', display_name: '', email: 'cy@example.com' },
];

describe('mentionedMembers', () => {
  it.each([
    ['@Ana_Lima can you check?', ['a1']],
    ['thanks @ana_lima.', ['a1']],
    ['@bo and @Bo again, and @bo@example.com', ['a2']],
    ['ask @cy@example.com, then @Ana_Lima', ['a3', 'a1']],
    ['mail ana@example.com directly', []],
    ['@Ana Lima without the underscore names nobody', []],
    ['@Bob is not Bo', []],
  ])('%s', (text, expected) => {
    expect(mentionedMembers(text, members).map((member) => member.actor_id)).toEqual(expected);
  });
});
