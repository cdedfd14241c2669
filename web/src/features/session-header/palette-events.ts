// How other parts of the page reach the start palette.
import { OPEN_COMMAND_PALETTE_EVENT } from '../../core/layout/sidebar/sidebar-nav';

/** Session-scoped key whose text the palette takes (and removes) as its query when it opens. */
export const PREFILL_KEY = 'session:prefill';
/** Session-scoped key holding the question an Ask row hands to the assistant panel. */
export const ASK_SEED_KEY = 'zobrin:ask-seed';

export function openStartPalette(prefill?: string): void {
  if (prefill !== undefined) sessionStorage.setItem(PREFILL_KEY, prefill);
  window.dispatchEvent(new Event(OPEN_COMMAND_PALETTE_EVENT));
}

/** Takes the waiting prefill text, once. */
export function takePrefill(): string {
  const text = sessionStorage.getItem(PREFILL_KEY) ?? '';
  sessionStorage.removeItem(PREFILL_KEY);
  return text;
}
