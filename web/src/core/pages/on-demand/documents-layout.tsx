import { Outlet } from 'react-router';

// Loaded on demand: the frame of the documents section; its list and detail pages load inside it.
export function DocumentsLayout() {
  return (
    <div className="documents-layout">
      <Outlet />
    </div>
  );
}
