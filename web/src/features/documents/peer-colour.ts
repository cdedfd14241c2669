/** The colours an editor without one of its own is drawn in, chosen by a hash of the name. */
export const PEER_COLOURS = ['#ff6b6b', '#51cf66', '#339af0', '#fcc419', '#cc5de8', '#ff922b', '#20c997', '#845ef7', '#f06595', '#22b8cf'] as const;

/**
 * h = h × 31 + character code over every character, kept as an unsigned 32-bit number; the colour is h mod 10.
 * `Math.imul` multiplies in 32-bit integers, so long names never lose precision the way floating-point would.
 */
export function colourForName(name: string): string {
  let hash = 0;
  for (let index = 0; index < name.length; index += 1) {
    hash = (Math.imul(hash, 31) + name.charCodeAt(index)) >>> 0;
  }
  return PEER_COLOURS[hash % PEER_COLOURS.length]!;
}
