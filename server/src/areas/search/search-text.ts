/** The words of a query (letters and digits), lower-cased, at most eight. */
export function queryWords(text: string): string[] {
  return (text.toLowerCase().match(/[\p{L}\p{N}]+/gu) ?? []).slice(0, 8);
}

/** A word as an FTS5 string; `prefix` lets it match the start of a longer word. Quoting keeps it plain text. */
const ftsWord = (word: string, prefix: boolean) => `"${word.replace(/"/g, '""')}"${prefix ? '*' : ''}`;

/**
 * An FTS5 query over a record's title and text: every entry of `alternatives` must match, through any of its
 * words. Each word is quoted, so nothing the user types acts as FTS syntax (operators, columns, parentheses).
 */
export function wordsMatch(alternatives: Array<Array<{ word: string; prefix: boolean }>>): string {
  return `{title body}: (${alternatives.map((words) => `(${words.map(({ word, prefix }) => ftsWord(word, prefix)).join(' OR ')})`).join(' AND ')})`;
}

/** Every word of the query as a prefix: "bud rev" finds "Budget review". */
export const prefixWords = (words: string[]) => words.map((word) => [{ word, prefix: true }]);

/** An FTS5 query for titles that begin with the query's words, the last one as a prefix. */
export function titleStartMatch(words: string[]): string {
  return `{title}: ^${ftsWord(words.join(' '), true)}`;
}

/** A LIKE pattern for text starting with `prefix`, with LIKE's wildcards escaped by a backslash. */
export function likePrefix(prefix: string): string {
  return `${prefix.replace(/[\\%_]/g, (char) => `\\${char}`)}%`;
}

const QUESTION_OPENERS = new Set([
  'what', 'how', 'why', 'when', 'where', 'who', 'which', 'am', 'is', 'are', 'do', 'does', 'did', 'can', 'could',
  'should', 'would', 'will', 'was', 'were', 'have', 'has', 'show', 'tell', 'summarize', 'summarise', 'explain',
]);

/** Whether the query reads as a question for the assistant rather than a name to find. */
export function readsAsQuestion(text: string): boolean {
  const trimmed = text.trim();
  if (trimmed.endsWith('?')) return true;
  const words = queryWords(trimmed);
  return words.length >= 3 && QUESTION_OPENERS.has(words[0]!);
}

/** Edits (insertions, deletions, substitutions, swaps of neighbours) turning one word into the other. */
export function editDistance(a: string, b: string): number {
  const rows = Array.from({ length: a.length + 1 }, (_, i) => [i, ...Array<number>(b.length).fill(0)]);
  for (let j = 1; j <= b.length; j += 1) rows[0]![j] = j;
  for (let i = 1; i <= a.length; i += 1) {
    for (let j = 1; j <= b.length; j += 1) {
      const cost = a[i - 1] === b[j - 1] ? 0 : 1;
      let best = Math.min(rows[i - 1]![j]! + 1, rows[i]![j - 1]! + 1, rows[i - 1]![j - 1]! + cost);
      if (i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1]) best = Math.min(best, rows[i - 2]![j - 2]! + 1);
      rows[i]![j] = best;
    }
  }
  return rows[a.length]![b.length]!;
}
