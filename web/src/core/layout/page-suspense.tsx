import { Suspense, type ReactNode } from 'react';

/** The centred, small, muted "Loading..." shown while a page or its data loads. */
export function LoadingText({ fullScreen = false }: { fullScreen?: boolean }) {
  return (
    <div className={fullScreen ? 'loading-text loading-text--full' : 'loading-text'}>
      <p>Loading...</p>
    </div>
  );
}

/** Shows "Loading..." until the page module inside it has loaded. */
export function PageSuspense({ children }: { children: ReactNode }) {
  return <Suspense fallback={<LoadingText />}>{children}</Suspense>;
}
