import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';
import { serveSessions } from '../sessions/testing/fake-session-server';

vi.mock('../sound/sound-engine', () => ({ playSessionCue: vi.fn(), prepareAudio: vi.fn(), armAudio: () => () => undefined }));

let server: FakeServer;

const suggestion = (n: number) => ({
  session_id: `old-${n}`, intent_text: `Earlier work ${n}`, user_tags: ['ops'], goal_id: null, project_id: null, project_name: 'Infra', started_at: new Date().toISOString(),
});

beforeEach(() => {
  server = installFakeFetch();
  serveSignedIn(server);
  serveSessions(server, null);
  server.on('GET', '/v1/plate', {
    body: {
      data: {
        today: [{ plate_item_id: 'pl1', title: 'Budget review', status: 'active', entity_type: 'note', position: 0 }],
        capacity: { available_min: 480, plate_capacity: 25 },
        carry_forward: { pending_dates: [] },
        future: [],
        history: [],
      },
    },
  });
  server.on('GET', '/v1/sessions/suggestions?limit=10', { body: { data: [suggestion(1), suggestion(2)] } });
});

const starts = () => server.requestsTo('POST', '/v1/sessions').map((request) => request.json);

async function openPalette() {
  await screen.findByRole('region', { name: 'Start a session' });
  await userEvent.keyboard('{Control>}k{/Control}');
  return screen.findByRole('dialog', { name: 'Start palette' });
}

describe('start palette', { timeout: 30_000 }, () => {
  it('lists the plate then recent sessions, numbered, and a digit starts that entry', async () => {
    renderAppAt('/w/acme');
    const palette = await openPalette();
    const options = await within(palette).findAllByRole('option');
    expect(options.map((option) => option.textContent)).toEqual([
      expect.stringContaining('Budget review'),
      expect.stringContaining('Earlier work 1'),
      expect.stringContaining('Earlier work 2'),
    ]);
    expect(within(palette).getByText('Recent & My Plate')).toBeInTheDocument();
    await userEvent.keyboard('3');
    await waitFor(() => expect(starts()).toEqual([expect.objectContaining({ intent_text: 'Earlier work 2', origin_session_id: 'old-2', user_tags: ['ops'] })]));
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Start palette' })).not.toBeInTheDocument());
  });

  it('creates a session from the query with its hash-sign tags', async () => {
    server.on('GET', '/v1/sessions/suggestions?q=Fix%20login%20%23auth%20%23backend-api&limit=10', { body: { data: [] } });
    server.on('GET', '/v1/search?q=Fix%20login%20%23auth%20%23backend-api&limit=12', { body: { data: [], meta: { route_to_ask: false } } });
    renderAppAt('/w/acme');
    const palette = await openPalette();
    await userEvent.type(within(palette).getByRole('combobox'), 'Fix login #auth #backend-api ');
    // A trailing space ends tag completion; the Create row is offered.
    const create = await within(palette).findByRole('option', { name: /Create new session: Fix login #auth #backend-api/ });
    await userEvent.click(create);
    await waitFor(() => expect(starts()).toEqual([{ intent_text: 'Fix login #auth #backend-api', source: 'timer', user_tags: ['auth', 'backend-api'] }]));
  });

  it('drops an older search answer that arrives after a newer one', async () => {
    let answerOld!: () => void;
    const oldAnswered = new Promise<void>((resolve) => {
      answerOld = resolve;
    });
    server.on('GET', '/v1/search?q=bu&limit=12', async () => {
      await oldAnswered;
      return { body: { data: [{ entity_type: 'goal', entity_id: 'g-old', title: 'Stale goal', verb: 'open', href: '/goals/g-old', external_url: null, status: null, project_name: null }] } };
    });
    server.on('GET', '/v1/search?q=bud&limit=12', { body: { data: [{ entity_type: 'goal', entity_id: 'g1', title: 'Budget goal', verb: 'open', href: '/goals/g1', external_url: null, status: 'active', project_name: null }], meta: { route_to_ask: false } } });
    renderAppAt('/w/acme');
    const palette = await openPalette();
    const field = within(palette).getByRole('combobox');
    await userEvent.type(field, 'bu');
    await waitFor(() => expect(server.requestsTo('GET', '/v1/search')).toHaveLength(1));
    await userEvent.type(field, 'd');
    expect(await within(palette).findByRole('option', { name: /Budget goal/ })).toBeInTheDocument();
    answerOld();
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(within(palette).queryByRole('option', { name: /Stale goal/ })).not.toBeInTheDocument();
    expect(within(palette).getByRole('option', { name: /Not what you meant\?|Ask Zobrin about this/ })).toBeInTheDocument();
  });

  it('opens from the sidebar search button and from a key typed outside a field', async () => {
    renderAppAt('/w/acme');
    await screen.findByRole('region', { name: 'Start a session' });
    await userEvent.click(screen.getByRole('button', { name: /^Search/ }));
    expect(await screen.findByRole('dialog', { name: 'Start palette' })).toBeInTheDocument();
    await userEvent.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    await userEvent.keyboard('w');
    const palette = await screen.findByRole('dialog', { name: 'Start palette' });
    expect(within(palette).getByRole('combobox')).toHaveValue('w');
  });
});
