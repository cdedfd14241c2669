import { Navigate, Outlet } from 'react-router';
import { getAccessToken } from '../../api/token-store';
import { PageSuspense } from '../../layout/page-suspense';

export const ADMIN_SESSION_TOKEN_KEY = 'zobrin_admin_session_token';

// Loaded on demand: the operator console needs a signed-in user and an operator session.
export function AdminLayout() {
  if (!getAccessToken() || !sessionStorage.getItem(ADMIN_SESSION_TOKEN_KEY)) {
    return <Navigate to="/admin/login" replace />;
  }
  return (
    <div className="admin-layout">
      <PageSuspense>
        <Outlet />
      </PageSuspense>
    </div>
  );
}
