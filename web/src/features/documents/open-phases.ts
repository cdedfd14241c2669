/** The phases of opening a document, marked on the page's performance timeline for the editor benchmark. */
export type OpenPhase = 'chunk' | 'read' | 'socket-open' | 'synced' | 'editor';

export function markOpenPhase(phase: OpenPhase): void {
  performance.mark(`document:${phase}`);
}
