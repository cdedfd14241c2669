import { lazy, Suspense } from 'react';
import { useSearchParams } from 'react-router';

// The panel's body (Markdown, pickers, dialogs) loads the first time the panel opens, not with every page.
const OpenAskPanel = lazy(() => import('./ask-panel-view').then((module) => ({ default: module.OpenAskPanel })));

/** The Ask panel: open while the address has `ask`, so it survives a reload and can be linked. */
export function AskPanel() {
  const [params, setParams] = useSearchParams();
  const ask = params.get('ask');
  if (ask === null) return null;
  return (
    <Suspense fallback={null}>
      <OpenAskPanel ask={ask} setParams={setParams} />
    </Suspense>
  );
}
