import { SERVER_ORIGIN } from '../config';

export type ServerHealth = { version: string; commit?: string; built?: string };

/** Reads the server's build identity from `/health` (no sign-in, no `/v1`); null unless OK with a version. */
export async function fetchServerHealth(): Promise<ServerHealth | null> {
  try {
    const answer = await fetch(`${SERVER_ORIGIN}/health`);
    if (!answer.ok) return null;
    const body = (await answer.json()) as Partial<Record<keyof ServerHealth, unknown>> | null;
    if (typeof body?.version !== 'string') return null;
    return {
      version: body.version,
      commit: typeof body.commit === 'string' ? body.commit : undefined,
      built: typeof body.built === 'string' ? body.built : undefined,
    };
  } catch {
    return null;
  }
}
