import { describe, expect, it } from 'vitest';
import { colourForName, PEER_COLOURS } from './peer-colour';

/** The rule in exact integer arithmetic: h = h × 31 + code, modulo 2³², for every character. */
function oracle(name: string): string {
  let hash = 0n;
  for (const character of name) {
    for (let index = 0; index < character.length; index += 1) hash = (hash * 31n + BigInt(character.charCodeAt(index))) % 2n ** 32n;
  }
  return PEER_COLOURS[Number(hash % 10n)]!;
}

describe('colourForName', () => {
  it('hashes a short name as worked by hand: "Ada" → 65662 → colour 2', () => {
    expect(colourForName('Ada')).toBe('#339af0');
  });

  it.each([
    'Grace Hopper',
    'Margaret Hamilton-Montgomery of the Very Long Surname',
    'Ünïcødé Nåme ✓',
    'x'.repeat(500),
    'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz',
  ])('matches exact unsigned 32-bit arithmetic for %j, where plain floating point would drift or go negative', (name) => {
    expect(colourForName(name)).toBe(oracle(name));
  });

  it('differs from the naive floating-point hash on a long name', () => {
    const name = 'Margaret Hamilton-Montgomery of the Very Long Surname';
    let naive = 0;
    for (let index = 0; index < name.length; index += 1) naive = naive * 31 + name.charCodeAt(index);
    expect(Number.isSafeInteger(naive)).toBe(false);
    expect(colourForName(name)).toBe(oracle(name));
  });

  it('gives the empty name the first colour', () => {
    expect(colourForName('')).toBe('#ff6b6b');
  });
});
