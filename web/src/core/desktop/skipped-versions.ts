// Desktop versions the user chose to skip; never offered by the automatic check.
const SKIPPED_VERSIONS_KEY = 'zobrin_skipped_desktop_versions';

/** The stored list; a value that does not parse or is not an array reads as empty, non-strings are dropped. */
export function readSkippedVersions(): string[] {
  try {
    const stored: unknown = JSON.parse(localStorage.getItem(SKIPPED_VERSIONS_KEY) ?? '[]');
    return Array.isArray(stored) ? stored.filter((entry): entry is string => typeof entry === 'string') : [];
  } catch {
    return [];
  }
}

export function skipVersion(version: string): void {
  const skipped = readSkippedVersions();
  if (!skipped.includes(version)) skipped.push(version);
  localStorage.setItem(SKIPPED_VERSIONS_KEY, JSON.stringify(skipped));
}
