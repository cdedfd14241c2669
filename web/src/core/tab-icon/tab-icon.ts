// The tab icon: the base icon follows whether a work session exists, and a blink can draw the user back.
export const FAVICON = '/favicon.svg';
export const FAVICON_ACTIVE = '/favicon-active.svg';
export const FAVICON_ATTENTION = '/favicon-attention.svg';

export const BLINK_SWAP_MS = 800;
export const BLINK_LIMIT_MS = 8_000;

let baseIcon = FAVICON;
let blink: { showingAttention: boolean; stop: () => void } | null = null;

function showIcon(href: string): void {
  let link = document.querySelector<HTMLLinkElement>('link[rel~="icon"]');
  if (!link) {
    link = document.createElement('link');
    link.rel = 'icon';
    link.type = 'image/svg+xml';
    document.head.appendChild(link);
  }
  link.setAttribute('href', href);
}

/** Switches the base icon to the active one while a work session exists (running or paused). */
export function setSessionFavicon(sessionExists: boolean): void {
  baseIcon = sessionExists ? FAVICON_ACTIVE : FAVICON;
  // A running blink picks up the new base icon on its next swap.
  if (!blink || !blink.showingAttention) showIcon(baseIcon);
}

/** Blinks the tab icon while the page is hidden or unfocused; stops on input, visibility or after 8 s. */
export function flashFaviconAttention(): void {
  if (document.visibilityState === 'visible' && document.hasFocus()) return;
  blink?.stop();

  const state = { showingAttention: true, stop };
  const timer = window.setInterval(() => {
    state.showingAttention = !state.showingAttention;
    showIcon(state.showingAttention ? FAVICON_ATTENTION : baseIcon);
  }, BLINK_SWAP_MS);
  const limit = window.setTimeout(stop, BLINK_LIMIT_MS);
  const onVisibility = () => {
    if (document.visibilityState === 'visible') stop();
  };

  function stop(): void {
    window.clearInterval(timer);
    window.clearTimeout(limit);
    window.removeEventListener('pointerdown', stop, true);
    window.removeEventListener('keydown', stop, true);
    document.removeEventListener('visibilitychange', onVisibility);
    if (blink === state) blink = null;
    showIcon(baseIcon);
  }

  window.addEventListener('pointerdown', stop, true);
  window.addEventListener('keydown', stop, true);
  document.addEventListener('visibilitychange', onVisibility);
  blink = state;
  showIcon(FAVICON_ATTENTION);
}
