import { useSyncExternalStore } from 'react';
import { getReachability, subscribeReachability, type Reachability } from './server-reachability';

/** Whether the server can be reached, re-rendering the caller whenever that changes. */
export function useServerReachability(): Reachability {
  return useSyncExternalStore(subscribeReachability, getReachability);
}
