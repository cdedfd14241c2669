import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { reloadPage, replacePage } from '../boot/page-navigation';
import { ErrorBoundary } from './error-boundary';

vi.mock('../boot/page-navigation', () => ({ reloadPage: vi.fn(), replacePage: vi.fn() }));

function Broken(): never {
  throw new Error('kaboom');
}

describe('ErrorBoundary', () => {
  afterEach(() => vi.restoreAllMocks());

  function renderBroken() {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    render(
      <ErrorBoundary>
        <Broken />
      </ErrorBoundary>,
    );
    return log;
  }

  it('replaces the page with the card and logs the error with its component stack', () => {
    const log = renderBroken();
    expect(screen.getByRole('heading', { name: 'Something went wrong.' })).toBeInTheDocument();
    expect(
      screen.getByText(
        'The page hit an unexpected error. Reloading usually clears it. If it keeps happening, try resetting — that signs you out and removes any stuck local data.',
      ),
    ).toBeInTheDocument();
    expect(screen.getByText('Technical details')).toBeInTheDocument();
    expect(document.querySelector('details pre')?.textContent).toMatch(/^kaboom\n\nError: kaboom/);
    expect(log).toHaveBeenCalledWith('ErrorBoundary caught:', expect.objectContaining({ message: 'kaboom' }), expect.stringContaining('Broken'));
  });

  it('reloads, or wipes storage and lands on /', async () => {
    const user = userEvent.setup();
    renderBroken();
    localStorage.setItem('zobrin_access_token', 'a');
    sessionStorage.setItem('x', 'y');
    await user.click(screen.getByRole('button', { name: 'Reload page' }));
    expect(reloadPage).toHaveBeenCalledOnce();
    await user.click(screen.getByRole('button', { name: 'Reset and try again' }));
    expect(localStorage.length).toBe(0);
    expect(sessionStorage.length).toBe(0);
    expect(replacePage).toHaveBeenCalledWith('/');
  });
});
