// The listed sessions for the page's filters: the first page replaces the list, "Load more" appends only new ids.
import { useCallback, useEffect, useRef, useState } from 'react';
import { fetchSessionsPage } from './sessions-page-api';
import type { ListedSession } from './session-rules';
import { listingQuery } from './sessions-filters';

export interface SessionsListing {
  sessions: ListedSession[];
  loadingFirst: boolean;
  loadingMore: boolean;
  hasMore: boolean;
  total: number | null;
  loadMore(): void;
  reload(): void;
  replace(session: ListedSession): void;
}

/** Appends the sessions whose ids are not listed yet. */
export function appendNew(listed: readonly ListedSession[], page: readonly ListedSession[]): ListedSession[] {
  const seen = new Set(listed.map((s) => s.session_id));
  return [...listed, ...page.filter((s) => !seen.has(s.session_id))];
}

export function useSessionsListing(params: URLSearchParams, today: string): SessionsListing {
  const [sessions, setSessions] = useState<ListedSession[]>([]);
  const [cursor, setCursor] = useState<string | undefined>();
  const [total, setTotal] = useState<number | null>(null);
  const [loadingFirst, setLoadingFirst] = useState(true);
  const [loadingMore, setLoadingMore] = useState(false);
  const [reloadKey, setReloadKey] = useState(0);
  // Each first-page request gets a number; answers for an older number are dropped.
  const generation = useRef(0);
  const key = listingQuery(params, today);

  useEffect(() => {
    const mine = (generation.current += 1);
    setLoadingFirst(true);
    fetchSessionsPage(key)
      .then((reply) => {
        if (mine !== generation.current) return;
        setSessions(reply.data);
        setCursor(reply.meta?.cursor);
        setTotal(reply.meta?.total ?? null);
      })
      .catch(() => undefined)
      .finally(() => {
        if (mine === generation.current) setLoadingFirst(false);
      });
  }, [key, reloadKey]);

  const loadMore = useCallback(() => {
    if (!cursor || loadingMore) return;
    const mine = generation.current;
    setLoadingMore(true);
    fetchSessionsPage(listingQuery(params, today, cursor))
      .then((reply) => {
        if (mine !== generation.current) return;
        setSessions((listed) => appendNew(listed, reply.data));
        setCursor(reply.meta?.cursor);
      })
      .catch(() => undefined)
      .finally(() => setLoadingMore(false));
  }, [cursor, loadingMore, params, today]);

  const reload = useCallback(() => setReloadKey((n) => n + 1), []);
  const replace = useCallback((session: ListedSession) => {
    setSessions((listed) => listed.map((s) => (s.session_id === session.session_id ? { ...s, ...session } : s)));
  }, []);

  return { sessions, loadingFirst, loadingMore, hasMore: Boolean(cursor), total, loadMore, reload, replace };
}
