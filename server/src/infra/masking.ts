/**
 * A copy of a record in which only the named members keep their values; every other member is emptied
 * (lists to [], numbers to 0, anything else to null), so a masked record has the usual shape and shows
 * nothing it was not meant to.
 */
export function emptiedExcept(record: Record<string, unknown>, keep: readonly string[]): Record<string, unknown> {
  return Object.fromEntries(
    Object.entries(record).map(([key, value]) => [
      key,
      keep.includes(key) ? value : Array.isArray(value) ? [] : typeof value === 'number' ? 0 : null,
    ]),
  );
}
