// Loads page data on opening and again whenever the given cross-tab change messages arrive.
import { useCallback, useEffect, useRef, useState } from 'react';
import { subscribe, type TabSyncKind } from '../../core/tab-sync/tab-sync';

export interface Reloading<T> {
  data: T | null;
  error: unknown;
  isLoading: boolean;
  reload(): Promise<void>;
  /** Replaces the loaded data locally (an optimistic change). */
  setData(update: (current: T) => T): void;
}

export function useReloading<T>(load: () => Promise<T>, kinds: readonly TabSyncKind[] = [], deps: readonly unknown[] = []): Reloading<T> {
  const [data, setDataState] = useState<T | null>(null);
  const [error, setError] = useState<unknown>(null);
  const [isLoading, setLoading] = useState(true);
  const latest = useRef(0);
  const loadRef = useRef(load);
  loadRef.current = load;

  const reload = useCallback(async () => {
    const call = ++latest.current;
    setLoading(true);
    try {
      const value = await loadRef.current();
      if (call === latest.current) {
        setDataState(value);
        setError(null);
      }
    } catch (failure) {
      if (call === latest.current) setError(failure);
    } finally {
      if (call === latest.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void reload();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps);

  useEffect(() => {
    if (kinds.length === 0) return undefined;
    return subscribe(kinds, () => void reload());
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [kinds.join(',')]);

  const setData = useCallback((update: (current: T) => T) => setDataState((current) => (current === null ? current : update(current))), []);
  return { data, error, isLoading, reload, setData };
}
