// One report call per distinct address; answers for an address that has changed meanwhile are dropped.
import { useEffect, useRef, useState } from 'react';
import { apiClient } from '../../core/api/api-client';

export interface ReportAnswer<T> {
  data: T | null;
  /** The address `data` answers, so a caller never reads one endpoint's answer as another's. */
  answered: string | null;
  loading: boolean;
  failed: boolean;
}

/** Fetches `path` (null: nothing to ask); keeps the previous answer while a new one loads or when it fails. */
export function useReport<T>(path: string | null): ReportAnswer<T> {
  const [state, setState] = useState<ReportAnswer<T>>({ data: null, answered: null, loading: path !== null, failed: false });
  const latest = useRef<string | null>(null);

  useEffect(() => {
    latest.current = path;
    if (path === null) return;
    setState((s) => ({ ...s, loading: true }));
    apiClient
      .get<{ data: T }>(path, { silent: true })
      .then((reply) => {
        if (latest.current === path) setState({ data: reply.data, answered: path, loading: false, failed: false });
      })
      .catch(() => {
        if (latest.current === path) setState((s) => ({ ...s, loading: false, failed: true }));
      });
  }, [path]);

  // Another endpoint's answer is no answer for this one.
  const endpoint = (address: string | null) => address?.split('?')[0];
  return endpoint(state.answered) === endpoint(path) ? state : { ...state, data: null };
}
