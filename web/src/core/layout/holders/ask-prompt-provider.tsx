import type { ReactNode } from 'react';

/**
 * PLACEHOLDER holder for the Ask panel's starting question. It passes its children through until the
 * assistant feature provides the real state; it keeps its place in the layout's holder order.
 */
export function AskPromptProvider({ children }: { children: ReactNode }) {
  return children;
}
