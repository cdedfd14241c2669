import { useSyncExternalStore } from 'react';

/** Whether a media query matches, following changes. */
export function useMediaQuery(query: string): boolean {
  return useSyncExternalStore(
    (onChange) => {
      const list = window.matchMedia(query);
      list.addEventListener('change', onChange);
      return () => list.removeEventListener('change', onChange);
    },
    () => window.matchMedia(query).matches,
  );
}

/** Mobile mode: a coarse pointer on a viewport at most 767 px wide. */
export const MOBILE_MODE_QUERY = '(pointer: coarse) and (max-width: 767px)';
/** A narrow viewport with a fine pointer: the sidebar starts collapsed and opens as a drawer. */
export const NARROW_FINE_QUERY = '(pointer: fine) and (max-width: 767px)';
/** Any viewport under 768 px. */
export const NARROW_QUERY = '(max-width: 767px)';

export function useMobileMode(): boolean {
  return useMediaQuery(MOBILE_MODE_QUERY);
}
