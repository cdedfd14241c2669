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

describe('names drawn on peer colours', () => {
  /** WCAG relative luminance of a #rrggbb or #rgb colour. */
  const luminance = (hex: string) => {
    const digits = hex.length === 4 ? [...hex.slice(1)].map((d) => d + d) : [hex.slice(1, 3), hex.slice(3, 5), hex.slice(5, 7)];
    const [r, g, b] = digits.map((pair) => {
      const c = parseInt(pair, 16) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
  };
  const contrast = (a: string, b: string) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light! + 0.05) / (dark! + 0.05);
  };

  it.each(['.collaboration-carets__label', '.document-presence__avatar'])('%s text reads at 4.5:1 on every peer colour', async (selector) => {
    const { readFileSync } = await import('node:fs');
    const css = readFileSync(`${process.cwd()}/src/features/documents/documents.css`, 'utf8');
    const rule = css.split('\n').find((line) => line.startsWith(selector) && line.includes(' color:'))!;
    const text = / color: (#[0-9a-fA-F]{3,6});/.exec(rule)![1]!;
    for (const colour of PEER_COLOURS) expect(contrast(text, colour), `${text} on ${colour}`).toBeGreaterThanOrEqual(4.5);
  });
});
