import { screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { replacePage } from './page-navigation';
import { boot } from './boot';

vi.mock('./page-navigation', () => ({ reloadPage: vi.fn(), replacePage: vi.fn() }));

describe('boot', () => {
  afterEach(() => document.body.replaceChildren());

  function rootElement() {
    const element = document.createElement('div');
    element.id = 'root';
    document.body.appendChild(element);
    return element;
  }

  it('with reset=1 wipes all storage, lands on / and renders nothing', () => {
    localStorage.setItem('zobrin_access_token', 'a');
    localStorage.setItem('zobrin:nav-more-open', 'true');
    sessionStorage.setItem('zobrin_admin_session_token', 'b');
    window.history.replaceState(null, '', '/w/acme/tasks?reset=1');
    const root = rootElement();
    boot(root);
    expect(localStorage.length).toBe(0);
    expect(sessionStorage.length).toBe(0);
    expect(replacePage).toHaveBeenCalledWith('/');
    expect(root).toBeEmptyDOMElement();
  });

  // The preview shows every kit control: under a loaded machine its module takes a while to load and render.
  it('otherwise captures attribution and renders the route', { timeout: 30_000 }, async () => {
    installFakeFetch();
    window.history.replaceState(null, '', '/style-preview?utm_source=newsletter');
    boot(rootElement());
    // The page is its own module, loaded on demand.
    expect(await screen.findByRole('heading', { name: 'Zobrin style preview' }, { timeout: 25_000 })).toBeInTheDocument();
    await waitFor(() => expect(JSON.stringify({ ...localStorage })).toContain('newsletter'));
  });
});
