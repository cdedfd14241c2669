import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { describe, expect, it } from 'vitest';
import { useWorkspaceNavigate } from './use-workspace-navigate';
import { WorkspaceLink, WorkspaceNavLink } from './workspace-link';

function Where() {
  const location = useLocation();
  return <output>{location.pathname + location.search}</output>;
}

function Navigator() {
  const navigate = useWorkspaceNavigate();
  return (
    <>
      <button onClick={() => navigate('/tasks?open=1')}>to tasks</button>
      <button onClick={() => navigate('/login', { replace: true })}>to login</button>
      <button onClick={() => navigate(-1)}>back</button>
    </>
  );
}

function renderAt(address: string) {
  render(
    <MemoryRouter initialEntries={['/w/acme', address]}>
      <Routes>
        <Route
          path="*"
          element={
            <>
              <WorkspaceLink to="/settings/profile">profile</WorkspaceLink>
              <WorkspaceLink to="/login">login</WorkspaceLink>
              <WorkspaceLink to="/admin/workspaces">admin</WorkspaceLink>
              <WorkspaceLink to="members">relative</WorkspaceLink>
              <WorkspaceNavLink to="/goals">goals</WorkspaceNavLink>
              <Navigator />
              <Where />
            </>
          }
        />
      </Routes>
    </MemoryRouter>,
  );
}

describe('WorkspaceLink', () => {
  it('prefixes absolute in-app targets and leaves exempt and relative ones alone', () => {
    renderAt('/w/acme/goals');
    expect(screen.getByRole('link', { name: 'profile' })).toHaveAttribute('href', '/w/acme/settings/profile');
    expect(screen.getByRole('link', { name: 'login' })).toHaveAttribute('href', '/login');
    expect(screen.getByRole('link', { name: 'admin' })).toHaveAttribute('href', '/admin/workspaces');
    expect(screen.getByRole('link', { name: 'relative' })).toHaveAttribute('href', '/w/acme/goals/members');
    expect(screen.getByRole('link', { name: 'goals' })).toHaveAttribute('aria-current', 'page');
  });

  it('outside a workspace address adds nothing', () => {
    renderAt('/onboarding');
    expect(screen.getByRole('link', { name: 'profile' })).toHaveAttribute('href', '/settings/profile');
  });
});

describe('useWorkspaceNavigate', () => {
  it('prefixes targets, keeps router options and passes history steps through', async () => {
    const user = userEvent.setup();
    renderAt('/w/acme/goals');
    await user.click(screen.getByRole('button', { name: 'to tasks' }));
    expect(screen.getByRole('status')).toHaveTextContent('/w/acme/tasks?open=1');
    await user.click(screen.getByRole('button', { name: 'back' }));
    expect(screen.getByRole('status')).toHaveTextContent('/w/acme/goals');
    await user.click(screen.getByRole('button', { name: 'to login' }));
    expect(screen.getByRole('status')).toHaveTextContent('/login');
  });
});
