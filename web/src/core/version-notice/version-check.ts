/** Reads the deployed version from this page's own origin, bypassing caches; null on any failure. */
export async function fetchDeployedVersion(): Promise<string | null> {
  try {
    const answer = await fetch(new URL('/version.json', window.location.origin).href, { cache: 'no-store' });
    if (!answer.ok) return null;
    const body: unknown = await answer.json();
    const version = (body as { version?: unknown } | null)?.version;
    return typeof version === 'string' ? version : null;
  } catch {
    return null;
  }
}

/** The version to announce: a deployed version that differs from the running build, unless either is "dev". */
export function newerVersion(running: string, deployed: string | null): string | null {
  if (!deployed || deployed === 'dev' || running === 'dev') return null;
  return deployed === running ? null : deployed;
}
