import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { AboutVersionRows, shortUiVersion } from './about-version-rows';

describe('shortUiVersion', () => {
  it.each([
    ['desktop-v0.5.10', 'desktop-v0.5.10'],
    ['desktop-v0.5.10-14-g3fa2b1c', 'desktop-v0.5.10'],
    ['desktop-v0.5.10-14-g3fa2b1c-modified', 'desktop-v0.5.10'],
    ['desktop-v0.5.10-rc1', 'desktop-v0.5.10-rc1'],
    ['v1-g12', 'v1-g12'],
    ['dev', 'dev'],
  ])('%s shows as %s', (full, shown) => {
    expect(shortUiVersion(full)).toBe(shown);
  });
});

describe('AboutVersionRows', () => {
  it('shows the ui row with the full version as tooltip, and the api row from /health', async () => {
    const server = installFakeFetch();
    server.on('GET', '/health', { body: { version: '2.3.0', commit: 'abc1234', built: '2026-12-01' } });
    render(<AboutVersionRows uiVersion="desktop-v0.5.10-3-gdeadbee-modified" />);
    expect(screen.getByText('desktop-v0.5.10')).toHaveAttribute('title', 'desktop-v0.5.10-3-gdeadbee-modified');
    expect(await screen.findByText('2.3.0')).toHaveAttribute('title', 'commit abc1234 · built 2026-12-01');
    expect(server.requests[0].url).toBe('http://localhost:3000/health');
    expect(server.requests[0].headers.has('Authorization')).toBe(false);
  });

  it.each([
    ['fails', { status: 503, body: { version: '2.3.0' } }],
    ['has no version', { body: { status: 'ok' } }],
  ])('hides the api row when the health read %s', async (_, answer) => {
    const server = installFakeFetch();
    server.on('GET', '/health', answer);
    render(<AboutVersionRows uiVersion="v1" />);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(server.requests).toHaveLength(1);
    expect(screen.queryByText('api')).not.toBeInTheDocument();
  });
});
