// A page's address query that follows the page's own changes at once. The router applies a new address in a
// transition that draws every route again in small slices; a list page that waited for it would start drawing
// its new rows only after that. Here the page draws the asked-for query in the same event, and the router's
// address takes over as soon as it moves. The query keeps its identity while it says the same: when the address
// catches up with the drawn query, the page's memoised parts are not drawn again.
import { useCallback, useRef, useState } from 'react';
import { useSearchParams, type NavigateOptions } from 'react-router';

export type SetSearchParamsAhead = (next: URLSearchParams, options?: NavigateOptions) => void;

/** Like the router's search params, but a change made here shows in the next render, before the address moves. */
export function useSearchParamsAhead(): [URLSearchParams, SetSearchParamsAhead] {
  const [params, setParams] = useSearchParams();
  const address = params.toString();
  // The asked-for query, with the address it was asked from: it holds only while the address is still that one.
  const [ahead, setAhead] = useState<{ from: string; to: URLSearchParams } | null>(null);
  if (ahead && ahead.from !== address) setAhead(null);
  const latest = useRef({ address, setParams });
  latest.current = { address, setParams };

  const set = useCallback<SetSearchParamsAhead>((next, options) => {
    setAhead({ from: latest.current.address, to: next });
    latest.current.setParams(next, options);
  }, []);
  const shown = ahead && ahead.from === address ? ahead.to : params;
  const kept = useRef(shown);
  if (kept.current !== shown && kept.current.toString() !== shown.toString()) kept.current = shown;
  return [kept.current, set];
}
