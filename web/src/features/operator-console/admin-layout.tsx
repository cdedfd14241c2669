import { useEffect } from 'react';
import { Navigate, NavLink, Outlet, useNavigate } from 'react-router';
import { toast } from 'sonner';
import { getAccessToken } from '../../core/api/token-store';
import { PageSuspense } from '../../core/layout/page-suspense';
import { Button } from '../../core/ui/button';
import { LogOut } from '../../core/ui/icons';
import { adminApi, clearAdminSessionToken, getAdminSessionToken, onAdminUnauthorized } from './admin-api';
import { useAdminData } from './use-admin-data';
import './operator-console.css';

const SECTIONS = [
  { to: '/admin', label: 'Overview', end: true },
  { to: '/admin/workspaces', label: 'Workspaces', end: false },
  { to: '/admin/scheduled-deletions', label: 'Scheduled deletions', end: false },
  { to: '/admin/llm-usage', label: 'LLM usage', end: false },
  { to: '/admin/embeddings', label: 'Embeddings', end: false },
];

/** The operator console's frame: its navigation, the operator's name and the console sign-out. */
export function AdminLayout() {
  const navigate = useNavigate();
  const signedIn = Boolean(getAccessToken() && getAdminSessionToken());
  const operator = useAdminData(() => (signedIn ? adminApi.session() : Promise.resolve(undefined)));

  useEffect(
    () =>
      onAdminUnauthorized(() => {
        clearAdminSessionToken();
        navigate('/admin/login', { replace: true });
      }),
    [navigate],
  );

  if (!signedIn) return <Navigate to="/admin/login" replace />;

  const signOut = async () => {
    try {
      await adminApi.signOut();
    } catch {
      // The session is left behind on this device either way.
    }
    clearAdminSessionToken();
    toast.success('Signed out of the operator console');
    navigate('/admin/login', { replace: true });
  };

  return (
    <div className="admin-layout">
      <header className="admin-header">
        <span className="admin-header__title">Zobrin operator console</span>
        <span className="admin-header__who">{operator.data ? operator.data.display_name || operator.data.email : ''}</span>
        <Button tone="ghost" size="sm" icon={LogOut} onClick={signOut}>
          Sign out of console
        </Button>
      </header>
      <div className="admin-body">
        <nav className="admin-nav" aria-label="Operator console">
          {SECTIONS.map((section) => (
            <NavLink key={section.to} to={section.to} end={section.end} className="admin-nav__link">
              {section.label}
            </NavLink>
          ))}
        </nav>
        <main className="admin-main">
          <PageSuspense>
            <Outlet />
          </PageSuspense>
        </main>
      </div>
    </div>
  );
}
