import { useEffect, useRef } from 'react';
import { Navigate, Outlet, useLocation, useNavigate } from 'react-router';
import { toast } from 'sonner';
import { useAuth } from '../auth/auth-provider';

const LINK_ERROR_TOAST_MS = 10_000;

/**
 * Shows the outcome of a connector link (`linked` / `link_error`) once per mount and strips both parameters,
 * then renders the child routes for a signed-in user or sends everyone else to `/login`.
 */
export function RequireSignedIn() {
  const { accessToken } = useAuth();
  const location = useLocation();
  const navigate = useNavigate();
  const announced = useRef(false);

  useEffect(() => {
    if (announced.current) return;
    announced.current = true;
    const params = new URLSearchParams(location.search);
    const linked = params.get('linked');
    const linkError = params.get('link_error');
    if (linked === null && linkError === null) return;
    if (linked !== null) toast.success(`${linked} connected`);
    if (linkError !== null) toast.error(linkError, { duration: LINK_ERROR_TOAST_MS });
    params.delete('linked');
    params.delete('link_error');
    const search = params.toString();
    void navigate({ pathname: location.pathname, search: search ? `?${search}` : '', hash: location.hash }, { replace: true });
  }, [location, navigate]);

  if (!accessToken) return <Navigate to="/login" replace />;
  return <Outlet />;
}
