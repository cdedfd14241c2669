/**
 * Orders picker entries for a session: the one the session already has first, then by how often the person
 * linked each, then in the list's own order (the sort is stable).
 */
export function rankForSession<T>(entries: readonly T[], idOf: (entry: T) => string, currentId: string | null, uses: Map<string, number>): T[] {
  const weight = (entry: T) => (idOf(entry) === currentId ? Number.POSITIVE_INFINITY : (uses.get(idOf(entry)) ?? 0));
  return [...entries].sort((a, b) => weight(b) - weight(a));
}
