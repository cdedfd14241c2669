/** A key in a shortcut: "mod" is ⌘ on macOS and Ctrl elsewhere. */
export type ShortcutKey = 'mod' | 'shift' | 'alt' | 'enter' | 'escape' | string;

/** Whether the user is on a Mac, where shortcuts use ⌘ and glyphs. */
export function isMacPlatform(): boolean {
  if (typeof navigator === 'undefined') return false;
  const platform = (navigator as Navigator & { userAgentData?: { platform?: string } }).userAgentData?.platform ?? navigator.platform ?? '';
  return /mac|iphone|ipad/i.test(platform) || (!platform && /Mac OS X/.test(navigator.userAgent));
}

const MAC_GLYPHS: Record<string, string> = { mod: '⌘', shift: '⇧', alt: '⌥', enter: '↩', escape: 'Esc' };
const OTHER_NAMES: Record<string, string> = { mod: 'Ctrl', shift: 'Shift', alt: 'Alt', enter: 'Enter', escape: 'Esc' };

/** The shortcut as text: "⌘⇧N" on macOS, "Ctrl+Shift+N" elsewhere. */
export function shortcutLabel(keys: readonly ShortcutKey[], mac: boolean = isMacPlatform()): string {
  const names = keys.map((key) => (mac ? MAC_GLYPHS[key] : OTHER_NAMES[key]) ?? key.toUpperCase());
  return names.join(mac ? '' : '+');
}

/** Whether a key event carries the platform's command modifier (⌘ on macOS, Ctrl elsewhere). */
export function hasModKey(event: { metaKey: boolean; ctrlKey: boolean }, mac: boolean = isMacPlatform()): boolean {
  return mac ? event.metaKey : event.ctrlKey;
}

/** A shortcut drawn as a key cap. */
export function Kbd({ keys }: { keys: readonly ShortcutKey[] }) {
  return <kbd className="ui-kbd">{shortcutLabel(keys)}</kbd>;
}
