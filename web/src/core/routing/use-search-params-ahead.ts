// A page's address query that follows the page's own changes at once. The router applies a new address in a
// transition that draws every route again in small slices, and writes the browser's history on the way; a list
// page that waited for it would start drawing its new rows only after that. Here the page draws the asked-for
// query in the same event, the address moves once the page is idle, and the router's address takes over as soon
// as it has moved. The query keeps its identity while it says the same: when the address catches up with the
// drawn query, the page's memoised parts are not drawn again.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useSearchParams, type NavigateOptions } from 'react-router';
import { whenIdle } from '../idle';

export type SetSearchParamsAhead = (next: URLSearchParams, options?: NavigateOptions) => void;

/** The longest the address waits behind the drawn query. */
const ADDRESS_WAIT_MS = 500;

/** Like the router's search params, but a change made here shows in the next render, before the address moves. */
export function useSearchParamsAhead(): [URLSearchParams, SetSearchParamsAhead] {
  const [params, setParams] = useSearchParams();
  const address = params.toString();
  // The asked-for query, with the address it was asked from: it holds only while the address is still that one.
  const [ahead, setAhead] = useState<{ from: string; to: URLSearchParams } | null>(null);
  if (ahead && ahead.from !== address) setAhead(null);
  const latest = useRef({ address, setParams });
  latest.current = { address, setParams };
  // The address change not made yet, with the options it was asked with; a page that goes away takes it along.
  const pending = useRef<{ options: NavigateOptions } | null>(null);
  useEffect(() => () => void (pending.current = null), []);

  const set = useCallback<SetSearchParamsAhead>((next, options) => {
    const from = latest.current.address;
    setAhead({ from, to: next });
    // Changes asked for before the address moved become one: the latest query, a new history entry if any asked for one.
    const earlier = pending.current;
    const change = { options: { ...options, replace: Boolean(options?.replace) && (earlier?.options.replace ?? true) } };
    pending.current = change;
    whenIdle(() => {
      if (pending.current !== change) return;
      pending.current = null;
      // The address moved some other way meanwhile (back, a link): that move wins.
      if (latest.current.address === from) latest.current.setParams(next, change.options);
    }, ADDRESS_WAIT_MS);
  }, []);
  const shown = ahead && ahead.from === address ? ahead.to : params;
  const kept = useRef(shown);
  if (kept.current !== shown && kept.current.toString() !== shown.toString()) kept.current = shown;
  return [kept.current, set];
}
