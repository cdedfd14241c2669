import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

// Minimal boot until the full client lands: proves the build → asset table → window pipeline.
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <main>
      <h1>Zobrin</h1>
    </main>
  </StrictMode>,
);
