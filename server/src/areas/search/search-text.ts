/** The words of a query (letters and digits), lower-cased, at most eight. */
export function queryWords(text: string): string[] {
  return (text.toLowerCase().match(/[\p{L}\p{N}]+/gu) ?? []).slice(0, 8);
}

/**
 * An FTS5 query matching every word as a prefix. Each word is quoted, so nothing the user types acts as FTS
 * syntax (operators, columns, parentheses). Null when the text has no words.
 */
export function ftsQuery(text: string): string | null {
  const words = queryWords(text);
  return words.length === 0 ? null : words.map((word) => `"${word}"*`).join(' ');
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
