import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

// Tests run from the web workspace's folder.
const tokens = readFileSync('src/core/ui/tokens.css', 'utf8');

function variablesOf(block: string): Map<string, string> {
  return new Map(Array.from(block.matchAll(/--([a-z0-9-]+):\s*(#[0-9a-f]{6});/gi), ([, name, value]) => [name, value.toLowerCase()]));
}

const darkStart = tokens.indexOf('@media (prefers-color-scheme: dark)');
const light = variablesOf(tokens.slice(0, darkStart));
const dark = new Map([...light, ...variablesOf(tokens.slice(darkStart))]);

function luminance(hex: string): number {
  const [r, g, b] = [1, 3, 5].map((at) => {
    const channel = parseInt(hex.slice(at, at + 2), 16) / 255;
    return channel <= 0.03928 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(a: string, b: string): number {
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}

const SURFACES = ['bg', 'surface', 'surface-warm', 'surface-raised'];
// Text colours and where the kit puts them: 4.5:1 for text (WCAG AA).
const TEXT_PAIRS: Array<[string, string[]]> = [
  ['text', [...SURFACES, 'surface-hover', 'lake-soft', 'track']],
  // Muted text also sits on highlighted rows (menus, the palette) and tinted chips.
  ['text-muted', [...SURFACES, 'surface-hover', 'lake-soft', 'track']],
  ['on-primary', ['primary', 'primary-hover']],
  ['on-destructive', ['destructive', 'destructive-hover']],
  ['text-link', [...SURFACES, 'lake-soft']],
  ['text-success', [...SURFACES, 'moss-soft']],
  ['text-warning', [...SURFACES, 'reed-soft']],
  ['text-danger', [...SURFACES, 'terracotta-soft']],
  ['text-accent', [...SURFACES, 'terracotta-soft']],
  ['bg', ['charcoal']],
];
// Focus rings, control borders and the primary fill against their surfaces: 3:1 (non-text contrast).
const NON_TEXT_PAIRS: Array<[string, string[]]> = [
  ['ring', SURFACES],
  ['control-border', ['surface', 'surface-raised']],
  ['primary', SURFACES],
];

describe.each([
  ['light', light],
  ['dark', dark],
])('the %s scheme', (_scheme, colours) => {
  it('gives every text colour at least 4.5:1 on the surfaces it is used on', () => {
    for (const [text, surfaces] of TEXT_PAIRS) {
      for (const surface of surfaces) {
        expect(contrast(colours.get(text)!, colours.get(surface)!), `${text} on ${surface}`).toBeGreaterThanOrEqual(4.5);
      }
    }
  });

  it('gives focus rings, control borders and filled controls at least 3:1', () => {
    for (const [part, surfaces] of NON_TEXT_PAIRS) {
      for (const surface of surfaces) {
        expect(contrast(colours.get(part)!, colours.get(surface)!), `${part} on ${surface}`).toBeGreaterThanOrEqual(3);
      }
    }
  });
});

describe('the dark scheme', () => {
  it('redefines every colour token of the light scheme', () => {
    const redefined = variablesOf(tokens.slice(darkStart));
    const missing = [...light.keys()].filter((name) => !redefined.has(name));
    expect(missing).toEqual([]);
  });
});
