// Images held by the shell (for example icons), addressed by a resource id.
import { invoke } from './core';

/** Hands encoded image bytes (PNG) to the shell; resolves with the resource id of the image. */
export function imageFromBytes(bytes: Uint8Array): Promise<number> {
  return invoke<number>('plugin:image|from_bytes', { bytes: Array.from(bytes) });
}
