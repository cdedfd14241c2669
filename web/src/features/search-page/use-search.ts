import { useCallback, useEffect, useRef, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { searchPath, type SearchResult } from './search-kinds';

/** Typing waits this long after the last change before it searches and updates the address. */
export const SEARCH_DEBOUNCE_MS = 300;

interface SearchState {
  results: SearchResult[];
  routeToAsk: boolean;
  /** Whether the server also matched by meaning. */
  semantic: boolean;
  searching: boolean;
  searched: boolean;
}

const EMPTY: SearchState = { results: [], routeToAsk: false, semantic: false, searching: false, searched: false };

/** Runs searches; only the latest request's answer is taken, so a slow earlier answer never replaces a newer one. */
export function useSearch() {
  const [state, setState] = useState<SearchState>(EMPTY);
  const latest = useRef(0);

  const search = useCallback(async (text: string, filters: string[]) => {
    const id = (latest.current += 1);
    if (text.trim() === '') {
      setState(EMPTY);
      return;
    }
    setState((current) => ({ ...current, searching: true, searched: true }));
    let next: Pick<SearchState, 'results' | 'routeToAsk' | 'semantic'>;
    try {
      const reply = await apiClient.get<{ data?: SearchResult[]; meta?: { route_to_ask?: boolean; semantic?: boolean } }>(searchPath(text, filters));
      next = { results: reply.data ?? [], routeToAsk: reply.meta?.route_to_ask === true, semantic: reply.meta?.semantic === true };
    } catch {
      next = { results: [], routeToAsk: false, semantic: false };
    }
    if (id === latest.current) setState({ ...next, searching: false, searched: true });
  }, []);

  return { ...state, search };
}

/**
 * Calls `action` with the value once it has stayed unchanged for `delayMs`. With `skipFirst`, the value the
 * component opened with is not acted on until it has changed once (an effect run twice on mount, as in
 * development, still acts on nothing).
 */
export function useDebounced<T>(value: T, delayMs: number, action: (value: T) => void, skipFirst: boolean): void {
  const opening = useRef<{ value: T } | null>(skipFirst ? { value } : null);
  const act = useRef(action);
  act.current = action;
  useEffect(() => {
    if (opening.current) {
      if (Object.is(value, opening.current.value)) return undefined;
      opening.current = null;
    }
    const timer = window.setTimeout(() => act.current(value), delayMs);
    return () => window.clearTimeout(timer);
  }, [value, delayMs]);
}
