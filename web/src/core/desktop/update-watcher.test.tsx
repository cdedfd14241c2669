import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Toaster, toast } from 'sonner';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, type FakeShell } from '../../test/fake-shell';
import { desktopUpdateWatcher } from './update-watcher';

const SIX_HOURS_MS = 360 * 60 * 1000;

function offer(version: string, body = '') {
  return { rid: 7, currentVersion: '0.5.10', version, date: '2026-12-01T00:00:00Z', body };
}

let stopWatcher: (() => void) | undefined;

function mountWatcher(): void {
  render(<Toaster />);
  stopWatcher = desktopUpdateWatcher();
}

/** Mounts the watcher and waits until its lazily loaded event module listens for the menu's check. */
async function mountListeningWatcher(shell: FakeShell): Promise<void> {
  mountWatcher();
  await vi.waitFor(() => expect(shell.listenedEvents()).toContain('zobrin://check-updates'));
}

// Lets the lazily loaded shell modules, the shell's replies and the toasts' exit animations settle.
async function settle(): Promise<void> {
  await act(() => vi.advanceTimersByTimeAsync(500));
}

beforeAll(() => {
  // The toast stack captures the pointer for swipe-to-dismiss; jsdom has no pointer capture.
  Element.prototype.setPointerCapture ??= () => undefined;
  Element.prototype.releasePointerCapture ??= () => undefined;
  Element.prototype.hasPointerCapture ??= () => false;
});

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  toast.dismiss();
  stopWatcher?.();
  stopWatcher = undefined;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('automatic checks', () => {
  it('offers a new version 12 s after mount, with its notes, then checks every six hours', async () => {
    const shell = installFakeShell();
    shell.reply('plugin:updater|check', offer('0.6.0', '  Faster tray.\nFixes.  '));
    mountWatcher();

    await act(() => vi.advanceTimersByTimeAsync(11_900));
    expect(shell.invocationsOf('plugin:updater|check')).toHaveLength(0);
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect(await screen.findByText('Update available')).toBeInTheDocument();
    expect(screen.getByText('Zobrin 0.6.0 is ready to install.')).toBeInTheDocument();
    expect(screen.getByText(/Faster tray\.\s+Fixes\./)).toBeInTheDocument();

    // The same version is not offered twice in one page's life: it is released instead.
    await act(() => vi.advanceTimersByTimeAsync(SIX_HOURS_MS));
    expect(shell.invocationsOf('plugin:updater|check')).toHaveLength(2);
    expect(shell.invocationsOf('plugin:resources|close')).toEqual([{ rid: 7 }]);
  });

  it('never offers a skipped version automatically, and is silent when the check fails', async () => {
    localStorage.setItem('zobrin_skipped_desktop_versions', JSON.stringify(['0.6.1', 3]));
    const shell = installFakeShell();
    shell.reply('plugin:updater|check', offer('0.6.1'));
    mountWatcher();
    await act(() => vi.advanceTimersByTimeAsync(12_100));
    expect(shell.invocationsOf('plugin:resources|close')).toEqual([{ rid: 7 }]);

    shell.fail('plugin:updater|check', 'update endpoint did not respond with a successful status code');
    await act(() => vi.advanceTimersByTimeAsync(SIX_HOURS_MS));
    expect(console.error).toHaveBeenCalledWith('[updater] check failed', expect.anything());
    expect(screen.queryByText('Update available')).not.toBeInTheDocument();
    expect(screen.queryByText("Couldn't check for updates")).not.toBeInTheDocument();
  });

  it('does nothing in a browser or in the phone shell', async () => {
    mountWatcher();
    await act(() => vi.advanceTimersByTimeAsync(12_100));

    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue('Mozilla/5.0 (Linux; Android 14)');
    const shell = installFakeShell();
    stopWatcher = desktopUpdateWatcher();
    await act(() => vi.advanceTimersByTimeAsync(12_100));
    shell.emit('zobrin://check-updates');
    expect(shell.invocations).toEqual([]);
  });
});

describe('manual checks', () => {
  let shell: FakeShell;

  beforeEach(() => {
    shell = installFakeShell();
    shell.reply('plugin:app|version', '0.5.10');
  });

  it('offers even a skipped version', async () => {
    localStorage.setItem('zobrin_skipped_desktop_versions', JSON.stringify(['0.7.0']));
    shell.reply('plugin:updater|check', offer('0.7.0'));
    await mountListeningWatcher(shell);
    shell.emit('zobrin://check-updates');
    expect(await screen.findByText('Zobrin 0.7.0 is ready to install.')).toBeInTheDocument();
    await vi.waitFor(() => expect(screen.queryByText('Checking for updates…')).not.toBeInTheDocument());
  });

  it.each([
    ['current', '0.5.10', 'Zobrin 0.5.10 is up to date', 'No newer version is available.'],
    ['current', null, "You're up to date", 'No newer version is available.'],
    ['failed', '0.5.10', "Couldn't check for updates", "You're on 0.5.10. If this keeps happening, download the latest from"],
    ['failed', null, "Couldn't check for updates", 'Download the latest from'],
  ])('shows the %s result for version %s', async (result, version, title, body) => {
    if (result === 'failed') shell.fail('plugin:updater|check', 'network down');
    if (version === null) shell.fail('plugin:app|version', 'not allowed');
    await mountListeningWatcher(shell);
    shell.emit('zobrin://check-updates');
    expect(await screen.findByText(title)).toBeInTheDocument();
    expect(screen.getByText((_, element) => element?.tagName === 'P' && element.textContent?.startsWith(body) === true)).toBeInTheDocument();
    await vi.waitFor(() => expect(screen.queryByText('Checking for updates…')).not.toBeInTheDocument());

    const shownFor = result === 'current' ? 4000 : 12000;
    await act(() => vi.advanceTimersByTimeAsync(shownFor - 1000));
    expect(screen.getByText(title)).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(1500));
    expect(screen.queryByText(title)).not.toBeInTheDocument();
  });

  it('is not heard once the layout is gone', async () => {
    shell.reply('plugin:updater|check', offer('0.7.1'));
    await mountListeningWatcher(shell);
    stopWatcher?.();
    shell.emit('zobrin://check-updates');
    await settle();
    expect(shell.invocationsOf('plugin:updater|check')).toEqual([]);
  });
});

describe('the offer card', () => {
  let shell: FakeShell;
  let finishDownload: (() => void) | undefined;
  let failDownload: ((reason: string) => void) | undefined;
  let progressChannel = '';

  beforeEach(() => {
    shell = installFakeShell();
    shell.reply('plugin:updater|download_and_install', (args: { onEvent: string }) => {
      progressChannel = args.onEvent;
      return new Promise<void>((resolve, reject) => {
        finishDownload = resolve;
        failDownload = reject;
      });
    });
  });

  async function openOffer(version: string) {
    shell.reply('plugin:updater|check', offer(version, 'Notes'));
    await mountListeningWatcher(shell);
    shell.emit('zobrin://check-updates');
    await screen.findByText(`Zobrin ${version} is ready to install.`);
    return userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
  }

  it('shows a pulsing bar and "Downloading…" without a content length, then installs and relaunches', async () => {
    const user = await openOffer('0.8.0');
    await user.click(screen.getByRole('button', { name: 'Update now' }));
    await settle();
    act(() => {
      shell.emit(progressChannel, { event: 'Started', data: { contentLength: null } });
      shell.emit(progressChannel, { event: 'Progress', data: { chunkLength: 4096 } });
    });
    expect(screen.getByText('Downloading…')).toBeInTheDocument();
    expect(screen.getByRole('progressbar')).not.toHaveAttribute('aria-valuenow');
    expect(screen.getByText('Please keep Zobrin open')).toBeInTheDocument();
    expect(screen.queryByText('Notes')).not.toBeInTheDocument();

    act(() => shell.emit(progressChannel, { event: 'Finished' }));
    expect(screen.getByText('Installing… the app will restart.')).toBeInTheDocument();
    finishDownload?.();
    await vi.waitFor(() => expect(shell.invocationsOf('plugin:process|restart')).toHaveLength(1));
  });

  it('shows the percentage of a known length, capped at 100', async () => {
    const user = await openOffer('0.8.1');
    await user.click(screen.getByRole('button', { name: 'Update now' }));
    await settle();
    act(() => shell.emit(progressChannel, { event: 'Started', data: { contentLength: 1000 } }));
    expect(screen.getByText('Downloading… 0%')).toBeInTheDocument();
    act(() => shell.emit(progressChannel, { event: 'Progress', data: { chunkLength: 333 } }));
    expect(screen.getByText('Downloading… 33%')).toBeInTheDocument();
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '33');
    act(() => shell.emit(progressChannel, { event: 'Progress', data: { chunkLength: 900 } }));
    expect(screen.getByText('Downloading… 100%')).toBeInTheDocument();
  });

  it('offers "Try again" after a failed install', async () => {
    const user = await openOffer('0.8.2');
    await user.click(screen.getByRole('button', { name: 'Update now' }));
    await settle();
    failDownload?.('signature mismatch');
    await settle();
    expect(console.error).toHaveBeenCalledWith('[updater] install failed', 'signature mismatch');
    expect(screen.getByText(/Update failed\. You can try again, or download it from/)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Try again' }));
    await settle();
    expect(shell.invocationsOf('plugin:updater|download_and_install')).toHaveLength(2);
  });

  it('skips the version once, without duplicates, and closes the card', async () => {
    localStorage.setItem('zobrin_skipped_desktop_versions', JSON.stringify(['0.8.3']));
    const user = await openOffer('0.8.3');
    await user.click(screen.getByRole('button', { name: 'Skip this version' }));
    await settle();
    expect(JSON.parse(localStorage.getItem('zobrin_skipped_desktop_versions') ?? '')).toEqual(['0.8.3']);
    await act(() => vi.advanceTimersByTimeAsync(1000));
    expect(screen.queryByText('Update available')).not.toBeInTheDocument();
  });
});
