import type { ReactNode } from 'react';

/**
 * PLACEHOLDER holder for focus sprints and do-not-disturb. It passes its children through until the focus
 * feature provides the real state; it keeps its place in the layout's holder order.
 */
export function FocusModeProvider({ children }: { children: ReactNode }) {
  return children;
}
