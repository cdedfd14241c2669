import { screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';

vi.mock('../../features/reports/reports-page', () => {
  throw new Error('Failed to fetch dynamically imported module: /assets/reports-x.js');
});

describe('on-demand page modules', { timeout: 30_000 }, () => {
  it('show the error card when a module cannot load', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    serveSignedIn(installFakeFetch());
    renderAppAt('/w/acme/reports');
    expect(await screen.findByRole('heading', { name: 'Something went wrong.' })).toBeInTheDocument();
    expect(screen.queryByRole('navigation', { name: 'Primary navigation' })).not.toBeInTheDocument();
  });

  it('load a working module inside the layout', async () => {
    serveSignedIn(installFakeFetch());
    renderAppAt('/w/acme/inference');
    expect(await screen.findByRole('heading', { name: 'Intelligence' })).toBeInTheDocument();
    expect(screen.getByRole('navigation', { name: 'Primary navigation' })).toBeInTheDocument();
  });
});
