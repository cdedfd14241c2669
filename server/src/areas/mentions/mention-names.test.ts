import { describe, expect, it } from 'vitest';
import { mentionedPeople, mentionedWords } from './mention-names.js';
import { snippetOf } from './mentions-service.js';

const people = [
  { actor_id: 'ana', display_name: 'Ana López', email: 'ana.lopez@example.com' },
  { actor_id: 'bo', display_name: 'Bo', email: 'bo@example.com' },
  { actor_id: 'bob', display_name: 'Bob  Smith', email: 'rsmith@example.com' },
];

describe('mentionedPeople', () => {
  it.each([
    ['a name with spaces written as "_", in any case', 'thanks @ana_lópez!', ['ana']],
    ['the start of an e-mail address', '@rsmith can you look?', ['bob']],
    ['a whole e-mail address, as written for someone without a name', 'ask @rsmith@example.com first', ['bob']],
    ['a name that ends a sentence', 'Over to @Bo.', ['bo']],
    ['several people, each once', '@bo and @Bob_Smith, then @bo again', ['bo', 'bob']],
    ['a prefix of a longer name', '@bo_smith', []],
    ['an e-mail address in the text', 'write to ana@example.com or x@bo', []],
    ['an at-sign alone', 'meet @ 5', []],
  ])('finds %s', (_case, text, expected) => {
    expect(mentionedPeople(text, people).sort()).toEqual(expected);
  });

  it('reads the words after at-signs without trailing punctuation', () => {
    expect(mentionedWords('cc @Ana_López, @bo-- and (@x.y.)')).toEqual(['ana_lópez', 'bo', 'x.y']);
  });
});

describe('snippetOf', () => {
  it('keeps a short comment whole on one line and cuts a long one at a word', () => {
    expect(snippetOf('  first line\n\nsecond   line ')).toBe('first line second line');
    const long = `${'word '.repeat(40)}end`;
    const snippet = snippetOf(long);
    expect(snippet.endsWith('word…')).toBe(true);
    expect(snippet.length).toBeLessThanOrEqual(161);
  });
});
