// The listed sessions for the page's filters: the first page replaces the list, "Load more" appends only new ids.
import { useCallback, useEffect, useRef, useState } from 'react';
import { fetchSessionsPage, type ListingReply } from './sessions-page-api';
import type { ListedSession } from './session-rules';
import { listingQuery } from './sessions-filters';

export interface SessionsListing {
  sessions: ListedSession[];
  loadingFirst: boolean;
  loadingMore: boolean;
  hasMore: boolean;
  total: number | null;
  loadMore(): void;
  /**
   * Starts reading the first page for other filters at once (from the change that asks for them), so the read
   * runs while the page redraws for the new address; the listing for those filters then uses it.
   */
  preload(next: URLSearchParams): void;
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
  const early = useRef<{ key: string; reply: Promise<ListingReply> } | null>(null);
  const latest = useRef({ key, today });
  latest.current = { key, today };

  useEffect(() => {
    const mine = (generation.current += 1);
    // A read started ahead serves only the first listing of its own filters.
    const ahead = early.current?.key === key ? early.current.reply : null;
    early.current = null;
    setLoadingFirst(true);
    (ahead ?? fetchSessionsPage(key))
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

  const preload = useCallback((next: URLSearchParams) => {
    const nextKey = listingQuery(next, latest.current.today);
    if (nextKey === latest.current.key) return;
    const reply = fetchSessionsPage(nextKey);
    // Read ahead and perhaps never used: a failure is handled by the listing that uses it.
    reply.catch(() => undefined);
    early.current = { key: nextKey, reply };
  }, []);

  const reload = useCallback(() => setReloadKey((n) => n + 1), []);
  const replace = useCallback((session: ListedSession) => {
    setSessions((listed) => listed.map((s) => (s.session_id === session.session_id ? { ...s, ...session } : s)));
  }, []);

  return { sessions, loadingFirst, loadingMore, hasMore: Boolean(cursor), total, loadMore, preload, reload, replace };
}
