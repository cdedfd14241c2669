import type { ReactNode } from 'react';
import { Button } from '../../core/ui/button';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import type { AdminData } from './use-admin-data';

/** One console read's three faces: a skeleton while it loads, its error with a retry, or its content. */
export function AdminSection<T>({ state, label, children }: { state: AdminData<T>; label: string; children: (data: T) => ReactNode }) {
  if (state.data !== undefined) return <>{children(state.data)}</>;
  if (state.error) {
    return (
      <div className="admin-error" role="alert">
        <p>{state.error.message}</p>
        <Button size="sm" onClick={state.reload}>
          Try again
        </Button>
      </div>
    );
  }
  return (
    <LoadingRegion label={`Loading ${label}`}>
      <Skeleton lines={3} />
    </LoadingRegion>
  );
}
