import { describe, expect, it } from 'vitest';
import { hasModKey, shortcutLabel } from './kbd';

describe('shortcutLabel', () => {
  it.each([
    [['mod', 'k'], true, '⌘K'],
    [['mod', 'k'], false, 'Ctrl+K'],
    [['mod', 'shift', 'n'], true, '⌘⇧N'],
    [['mod', 'shift', 'n'], false, 'Ctrl+Shift+N'],
    [['mod', 'enter'], false, 'Ctrl+Enter'],
  ] as const)('%j on a Mac=%s reads %s', (keys, mac, label) => {
    expect(shortcutLabel(keys, mac)).toBe(label);
  });
});

describe('hasModKey', () => {
  it('takes ⌘ on a Mac and Ctrl elsewhere, never the other one', () => {
    expect(hasModKey({ metaKey: true, ctrlKey: false }, true)).toBe(true);
    expect(hasModKey({ metaKey: false, ctrlKey: true }, true)).toBe(false);
    expect(hasModKey({ metaKey: false, ctrlKey: true }, false)).toBe(true);
    expect(hasModKey({ metaKey: true, ctrlKey: false }, false)).toBe(false);
  });
});
