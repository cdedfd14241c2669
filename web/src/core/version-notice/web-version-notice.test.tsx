import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { reloadPage } from '../boot/page-navigation';

vi.mock('../boot/page-navigation', () => ({ reloadPage: vi.fn(), replacePage: vi.fn() }));

// Each test is a fresh page load: the dismissal lasts as long as the module.
async function loadNotice() {
  vi.resetModules();
  return (await import('./web-version-notice')).WebVersionNotice;
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe('WebVersionNotice', () => {
  let server: FakeServer;
  beforeEach(() => {
    vi.useFakeTimers();
    server = installFakeFetch();
  });
  afterEach(() => vi.useRealTimers());

  const versionChecks = () => server.requests.filter((request) => request.path === '/version.json');

  it('checks 5 s after mount, then every 60 s, and offers a refresh', async () => {
    server.on('GET', '/version.json', { body: { version: 'desktop-v0.5.10', builtAt: 'x' } });
    const WebVersionNotice = await loadNotice();
    render(<WebVersionNotice runningVersion="desktop-v0.5.10" />);
    await advance(4_999);
    expect(versionChecks()).toHaveLength(0);
    await advance(1);
    expect(versionChecks()).toHaveLength(1);
    expect(screen.queryByText(/New version available/)).not.toBeInTheDocument();

    server.on('GET', '/version.json', { body: { version: 'desktop-v0.5.11' } });
    await advance(60_000);
    expect(versionChecks()).toHaveLength(2);
    expect(screen.getByRole('status')).toHaveTextContent('New version available (desktop-v0.5.11)');
    screen.getByRole('button', { name: 'Refresh' }).click();
    expect(reloadPage).toHaveBeenCalledOnce();
  });

  it('asks the own origin while bypassing caches', async () => {
    server.on('GET', '/version.json', { body: { version: 'v2' } });
    const WebVersionNotice = await loadNotice();
    render(<WebVersionNotice runningVersion="v1" />);
    await advance(5_000);
    const call = vi.mocked(fetch).mock.calls[0];
    expect(call[0]).toBe(`${window.location.origin}/version.json`);
    expect(call[1]).toMatchObject({ cache: 'no-store' });
  });

  it('stops checking after Dismiss, even when the layout mounts again', async () => {
    server.on('GET', '/version.json', { body: { version: 'v2' } });
    const WebVersionNotice = await loadNotice();
    const view = render(<WebVersionNotice runningVersion="v1" />);
    await advance(5_000);
    act(() => screen.getByTitle('Dismiss').click());
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
    view.unmount();
    render(<WebVersionNotice runningVersion="v1" />);
    await advance(300_000);
    expect(versionChecks()).toHaveLength(1);
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
  });

  it.each([
    ['the file says dev', 'v1', { body: { version: 'dev' } }],
    ['the build is dev', 'dev', { body: { version: 'v2' } }],
    ['the file is missing', 'v1', { status: 404, body: {} }],
    ['the file is malformed', 'v1', { body: 'not json' }],
    ['the file has no version', 'v1', { body: { builtAt: 'x' } }],
  ])('shows nothing when %s', async (_, running, answer) => {
    server.on('GET', '/version.json', answer);
    const WebVersionNotice = await loadNotice();
    render(<WebVersionNotice runningVersion={running} />);
    await advance(65_000);
    expect(versionChecks()).toHaveLength(2);
    expect(screen.queryByRole('status')).not.toBeInTheDocument();
  });
});
