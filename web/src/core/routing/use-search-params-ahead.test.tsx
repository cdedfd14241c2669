import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, useLocation, useNavigate } from 'react-router';
import { describe, expect, it } from 'vitest';
import { useSearchParamsAhead } from './use-search-params-ahead';

/** Every render's shown query beside the router's address at that render; `given` collects the query objects. */
function Page({ drawn, given = [] }: { drawn: Array<[string, string]>; given?: URLSearchParams[] }) {
  const [params, setParams] = useSearchParamsAhead();
  const { search } = useLocation();
  const navigate = useNavigate();
  drawn.push([params.toString(), search.slice(1)]);
  given.push(params);
  return (
    <>
      <output>{params.toString()}</output>
      <button onClick={() => setParams(new URLSearchParams({ status: 'done' }))}>done</button>
      <button onClick={() => setParams(new URLSearchParams({ status: 'open' }), { replace: true })}>open</button>
      <button onClick={() => void navigate(-1)}>back</button>
      <p data-testid="address">{search.slice(1)}</p>
    </>
  );
}

function renderPage(entries = ['/tasks?status=open'], given: URLSearchParams[] = []) {
  const drawn: Array<[string, string]> = [];
  render(
    <MemoryRouter initialEntries={entries} initialIndex={entries.length - 1}>
      <Page drawn={drawn} given={given} />
    </MemoryRouter>,
  );
  return drawn;
}

/** Waits until the router's address reads `search`. */
const addressIs = (search: string) => waitFor(() => expect(screen.getByTestId('address')).toHaveTextContent(new RegExp(`^${search}$`)));

describe('useSearchParamsAhead', () => {
  it('draws the asked-for query before the router has moved the address, then follows the address', async () => {
    const drawn = renderPage();
    await userEvent.click(screen.getByRole('button', { name: 'done' }));
    expect(screen.getByRole('status')).toHaveTextContent('status=done');
    expect(drawn).toContainEqual(['status=done', 'status=open']);
    await addressIs('status=done');
    expect(drawn.at(-1)).toEqual(['status=done', 'status=done']);
  });

  it('gives way to the address once it moves, even back to where the change was asked from', async () => {
    const drawn = renderPage();
    await userEvent.click(screen.getByRole('button', { name: 'done' }));
    await addressIs('status=done');
    await userEvent.click(screen.getByRole('button', { name: 'back' }));
    await addressIs('status=open');
    expect(screen.getByRole('status')).toHaveTextContent('status=open');
    expect(drawn.at(-1)).toEqual(['status=open', 'status=open']);
  });

  it('passes the navigation options on: a replaced entry is gone from the history', async () => {
    renderPage(['/tasks?status=cancelled', '/tasks?status=done']);
    await userEvent.click(screen.getByRole('button', { name: 'open' }));
    await addressIs('status=open');
    await userEvent.click(screen.getByRole('button', { name: 'back' }));
    await addressIs('status=cancelled');
    expect(screen.getByRole('status')).toHaveTextContent('status=cancelled');
  });

  it('makes changes asked for before the address moved into one new history entry, when any of them asked for one', async () => {
    renderPage(['/tasks?status=cancelled', '/tasks?status=done']);
    await userEvent.click(screen.getByRole('button', { name: 'done' }));
    await userEvent.click(screen.getByRole('button', { name: 'open' }));
    expect(screen.getByRole('status')).toHaveTextContent('status=open');
    await addressIs('status=open');
    await userEvent.click(screen.getByRole('button', { name: 'back' }));
    await addressIs('status=done');
  });

  it('leaves a change not yet in the address behind when the address moves another way first', async () => {
    renderPage(['/tasks?status=cancelled', '/tasks?status=done']);
    await userEvent.click(screen.getByRole('button', { name: 'open' }));
    await userEvent.click(screen.getByRole('button', { name: 'back' }));
    await addressIs('status=cancelled');
    // Longer than the idle wait: the change asked for before the move never lands.
    await new Promise((resolve) => setTimeout(resolve, 200));
    expect(screen.getByTestId('address')).toHaveTextContent(/^status=cancelled$/);
    expect(screen.getByRole('status')).toHaveTextContent('status=cancelled');
  });

  it('keeps the drawn query object once the address catches up with it, and gives a new one for a new query', async () => {
    const given: URLSearchParams[] = [];
    const drawn = renderPage(['/tasks?status=open'], given);
    const first = given.at(-1)!;
    await userEvent.click(screen.getByRole('button', { name: 'done' }));
    await addressIs('status=done');
    expect(drawn.at(-1)).toEqual(['status=done', 'status=done']);
    const afterDone = given.slice(given.indexOf(first) + 1).filter((params) => params !== first);
    expect(afterDone.length).toBeGreaterThan(0);
    // Drawn ahead of the address and then from the address: one and the same object throughout.
    expect(new Set(afterDone).size).toBe(1);
  });
});
