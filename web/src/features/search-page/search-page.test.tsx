import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { currentAddress, renderAppAt, serveSignedIn } from '../../test/render-app';
import { serveSessions } from '../sessions/testing/fake-session-server';
import { actionOf, groupResults, searchPath, type SearchResult } from './search-kinds';
import { SEARCH_DEBOUNCE_MS } from './use-search';

vi.mock('../sound/sound-engine', () => ({ playSessionCue: vi.fn(), prepareAudio: vi.fn(), armAudio: () => () => undefined }));

const result = (entity_type: string, title: string, extra: Partial<SearchResult> = {}): SearchResult => ({
  entity_type, entity_id: `${entity_type}-${title}`, title, match_type: 'keyword', verb: 'open', href: `/${entity_type}s/1`, external_url: null, ...extra,
});

describe('search rules', () => {
  it('groups the eleven kinds in order, keeps the server order inside, and drops unknown kinds', () => {
    const groups = groupResults([result('task', 'B'), result('widget', 'W'), result('person', 'P'), result('task', 'A'), result('help', 'H')]);
    expect(groups.map((group) => `${group.kind.heading}:${group.results.map((r) => r.title).join(',')}`)).toEqual(['People:P', 'Tasks:B,A', 'Help:H']);
  });

  it('chooses an external address first, then start, then the page', () => {
    expect(actionOf(result('task', 'T', { external_url: 'https://x.test', verb: 'start' }))).toEqual({ kind: 'external', url: 'https://x.test' });
    expect(actionOf(result('task', 'T', { verb: 'start' }))).toEqual({ kind: 'start', title: 'T' });
    expect(actionOf(result('goal', 'G'))).toEqual({ kind: 'navigate', href: '/goals/1' });
    expect(actionOf(result('help', 'H', { href: null }))).toEqual({ kind: 'none' });
  });

  it('sends the selected filters joined by commas', () => {
    expect(searchPath(' road map ', ['goals', 'tasks'])).toBe('/search?q=road%20map&limit=50&types=tasks,goals');
    expect(searchPath('x', [])).toBe('/search?q=x&limit=50');
  });
});

let server: FakeServer;
beforeEach(() => {
  server = installFakeFetch();
  serveSignedIn(server);
  serveSessions(server, null);
  server.on('GET', '/v1/plate', { body: { data: { today: [], capacity: { available_min: 480, plate_capacity: 25 }, carry_forward: { pending_dates: [] }, future: [], history: [] } } });
  server.on('GET', '/v1/sessions/suggestions?limit=10', { body: { data: [] } });
});

// The page is its own chunk; on a busy machine its first load takes a while.
const searchBox = () => screen.findByRole('searchbox', { name: 'Search' }, { timeout: 15_000 });

describe('SearchPage', { timeout: 30_000 }, () => {
  it('searches 300 ms after typing, puts q in the address, and keeps only the latest answer', async () => {
    let releaseSlow: () => void = () => undefined;
    server.on('GET', '/v1/search?q=roa&limit=50', () => new Promise((resolve) => {
      releaseSlow = () => resolve({ body: { data: [result('task', 'Stale answer')], meta: { route_to_ask: false } } });
    }));
    server.on('GET', '/v1/search?q=road&limit=50', {
      body: { data: [result('task', 'Roadmap', { verb: 'start', href: '/tasks/7', similarity: 0.83, tags: ['a', 'b', 'c', 'd'] }), result('person', 'Road Runner')], meta: { route_to_ask: false } },
    });
    renderAppAt('/w/acme/search');
    const box = await searchBox();
    await waitFor(() => expect(box).toHaveFocus());
    expect(screen.getByText(/Everything in one box/)).toBeInTheDocument();
    await userEvent.type(box, 'roa');
    await waitFor(() => expect(server.requestsTo('GET', '/v1/search?q=roa&limit=50')).toHaveLength(1));
    await userEvent.type(box, 'd');
    const tasks = await screen.findByRole('region', { name: 'Tasks' }, { timeout: 5_000 });
    act(() => releaseSlow());
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(screen.queryByText('Stale answer')).toBeNull();
    expect(currentAddress()).toBe('/w/acme/search?q=road');
    expect(within(tasks).getByText('83% match')).toBeInTheDocument();
    expect(within(tasks).getByText('#a · #b · #c')).toBeInTheDocument();
    expect(within(tasks).getByRole('button', { name: 'Open it instead of starting it' })).toBeInTheDocument();
    const groups = screen.getAllByRole('region').map((region) => region.getAttribute('aria-label'));
    expect(groups.indexOf('People')).toBeLessThan(groups.indexOf('Tasks'));
    expect(screen.getByText('Not finding it? Ask in plain language instead.')).toBeInTheDocument();
  });

  it('starts a session from a start result', async () => {
    server.on('GET', '/v1/search?q=write&limit=50', { body: { data: [result('session', 'Write report', { verb: 'start', href: null })], meta: { route_to_ask: false } } });
    renderAppAt('/w/acme/search?q=write');
    await searchBox();
    const card = await screen.findByRole('button', { name: /Write report/ }, { timeout: 5_000 });
    expect(screen.queryByRole('button', { name: 'Open it instead of starting it' })).toBeNull();
    await userEvent.click(card);
    await waitFor(() => expect(server.requestsTo('POST', '/v1/sessions').map((request) => request.json)).toEqual([expect.objectContaining({ intent_text: 'Write report' })]));
  });

  it('puts the ask card above the chips for a question, and hands the text to the assistant', async () => {
    server.on('GET', '/v1/search?q=how%20much%20did%20I%20work%3F&limit=50', { body: { data: [], meta: { route_to_ask: true } } });
    server.on('GET', '/v1/ask/conversations', { body: { data: [] } });
    renderAppAt('/w/acme/search?q=how%20much%20did%20I%20work%3F');
    await searchBox();
    const cards = await screen.findAllByRole('button', { name: /Ask Zobrin: how much did I work\?/ }, { timeout: 5_000 });
    expect(cards).toHaveLength(2);
    expect(screen.getByText('No results for “how much did I work?”')).toBeInTheDocument();
    const chips = screen.getByRole('group', { name: 'Filter by type' });
    expect(cards[0]!.compareDocumentPosition(chips) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    await userEvent.click(cards[0]!);
    // The panel is its own chunk too.
    expect(await screen.findByRole('textbox', { name: 'Ask Zobrin' }, { timeout: 15_000 })).toHaveValue('how much did I work?');
    expect(currentAddress()).toContain('ask=1');
  });

  it('searches the address it opens with once, and not again after the typing pause', async () => {
    server.on('GET', '/v1/search?q=plan&limit=50', { body: { data: [], meta: { route_to_ask: false } } });
    renderAppAt('/w/acme/search?q=plan');
    await screen.findByText('No results for “plan”', undefined, { timeout: 15_000 });
    await act(() => new Promise((resolve) => setTimeout(resolve, SEARCH_DEBOUNCE_MS + 100)));
    expect(server.requests.filter((request) => request.path.startsWith('/v1/search'))).toHaveLength(1);
  });

  it('sends the selected filters, and clearing the field removes q without a request', async () => {
    server.on('GET', '/v1/search?q=plan&limit=50', { body: { data: [], meta: { route_to_ask: false } } });
    server.on('GET', '/v1/search?q=plan&limit=50&types=tasks,goals', { body: { data: [], meta: { route_to_ask: false } } });
    renderAppAt('/w/acme/search?q=plan');
    await screen.findByText('No results for “plan”', undefined, { timeout: 15_000 });
    await userEvent.click(screen.getByRole('button', { name: 'Tasks' }));
    await userEvent.click(screen.getByRole('button', { name: 'Goals' }));
    await waitFor(() => expect(server.requestsTo('GET', '/v1/search?q=plan&limit=50&types=tasks,goals')).toHaveLength(1));
    const before = server.requests.length;
    await userEvent.clear(await searchBox());
    await waitFor(() => expect(currentAddress()).toBe('/w/acme/search'));
    expect(screen.getByText(/Everything in one box/)).toBeInTheDocument();
    expect(server.requests.slice(before).filter((request) => request.path.startsWith('/v1/search'))).toEqual([]);
  });
});
