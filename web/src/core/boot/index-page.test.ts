import fs from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';

const webDir = path.resolve(__dirname, '../../..');
const read = (file: string) => fs.readFileSync(path.join(webDir, file), 'utf8');

/** Every address an HTML attribute or a stylesheet url() names. */
function addresses(text: string): string[] {
  const attributes = [...text.matchAll(/\b(?:href|src)\s*=\s*["']([^"']+)["']/g)].map((match) => match[1]!);
  const urls = [...text.matchAll(/url\(\s*["']?([^"')]+)["']?\s*\)/g)].map((match) => match[1]!);
  return [...attributes, ...urls];
}

const leavesTheOrigin = (address: string) => /^(?:[a-z][a-z0-9+.-]*:)?\/\//i.test(address);

describe('what the page loads at start', () => {
  it('comes only from its own origin: the index page names no other host', () => {
    expect(addresses(read('index.html')).filter(leavesTheOrigin)).toEqual([]);
  });

  it('takes its fonts from the bundle', () => {
    const fonts = addresses(read('src/core/styles/fonts.css'));
    expect(fonts.length).toBeGreaterThan(0);
    expect(fonts.filter(leavesTheOrigin)).toEqual([]);
    expect(fonts.every((address) => address.startsWith('@fontsource-variable/'))).toBe(true);
  });
});
