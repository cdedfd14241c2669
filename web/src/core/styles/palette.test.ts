import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { palette } from './palette';

// Tests run from the web workspace's folder.
const stylesheet = readFileSync('src/core/ui/tokens.css', 'utf8');

function rootVariable(name: string): string | undefined {
  return new RegExp(`--${name}:\\s*([^;]+);`).exec(stylesheet)?.[1].trim();
}

describe('palette', () => {
  it('matches the stylesheet root variables entry by entry', () => {
    for (const [entry, colour] of Object.entries(palette)) {
      const variable = entry.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);
      expect(rootVariable(variable)?.toLowerCase(), entry).toBe(colour.toLowerCase());
    }
  });

  it('gives the role colours, radius and font stacks', () => {
    expect({
      primary: rootVariable('primary'),
      accent: rootVariable('accent'),
      ring: rootVariable('ring'),
      destructive: rootVariable('destructive'),
      success: rootVariable('success'),
      warning: rootVariable('warning'),
      radius: rootVariable('radius'),
      sans: rootVariable('font-sans'),
      display: rootVariable('font-display'),
    }).toEqual({
      primary: '#1e3a5c',
      accent: '#c96e4b',
      ring: '#c96e4b',
      destructive: '#9b3d5e',
      success: '#5a7d52',
      warning: '#b8922e',
      radius: '0.625rem',
      sans: "'Geist Variable', 'Geist Fallback', sans-serif",
      display: "'Fraunces Variable', Georgia, serif",
    });
  });
});
