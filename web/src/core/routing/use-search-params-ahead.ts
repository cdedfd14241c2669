// A page's address query that follows the page's own changes at once. The router applies a new address in a
// transition that draws every route again in small slices; a list page that waited for it would start drawing
// its new rows only after that. Here the page draws the asked-for query in the same event, and the router's
// address takes over as soon as it moves.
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
  return [ahead && ahead.from === address ? ahead.to : params, set];
}
