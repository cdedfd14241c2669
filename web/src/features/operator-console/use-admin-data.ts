import { useCallback, useEffect, useState } from 'react';
import { AdminApiError } from './admin-api';

export interface AdminData<T> {
  data: T | undefined;
  error: AdminApiError | null;
  loading: boolean;
  reload: () => void;
}

/** Loads one console read, again whenever `key` changes or `reload` is called; the last answer wins. */
export function useAdminData<T>(load: () => Promise<T>, key = ''): AdminData<T> {
  const [state, setState] = useState<{ data: T | undefined; error: AdminApiError | null; loading: boolean }>({ data: undefined, error: null, loading: true });
  const [round, setRound] = useState(0);
  // `load` is a fresh closure each render; `key` names what it reads.
  const run = useCallback(load, [key]);
  useEffect(() => {
    let current = true;
    setState((previous) => ({ ...previous, loading: true }));
    run().then(
      (data) => current && setState({ data, error: null, loading: false }),
      (error: unknown) =>
        current &&
        setState((previous) => ({
          data: previous.data,
          error: error instanceof AdminApiError ? error : new AdminApiError(0, 'FAILED', (error as Error)?.message ?? 'Something went wrong'),
          loading: false,
        })),
    );
    return () => {
      current = false;
    };
  }, [run, round]);
  return { ...state, reload: () => setRound((value) => value + 1) };
}

/** A short, readable moment: "17 Dec 2026, 12:04". */
export function formatMoment(iso: string | null): string {
  if (!iso) return '—';
  return new Date(iso).toLocaleString('en-GB', { day: 'numeric', month: 'short', year: 'numeric', hour: '2-digit', minute: '2-digit' });
}

export function formatDay(iso: string | null): string {
  if (!iso) return '—';
  return new Date(iso).toLocaleDateString('en-GB', { day: 'numeric', month: 'short', year: 'numeric' });
}
