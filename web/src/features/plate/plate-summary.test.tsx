import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';
import { serveSessions } from '../sessions/testing/fake-session-server';

vi.mock('../sound/sound-engine', () => ({ playSessionCue: vi.fn(), prepareAudio: vi.fn(), armAudio: () => () => undefined }));

const item = (index: number, status = 'active') => ({
  plate_item_id: `p${index}`, title: `Item ${index}`, status, position: index, entity_type: 'note', entity_id: null, plate_date: '2026-03-02', weight_min: null, pushed_count: 0,
});

describe("the sidebar's plate summary", { timeout: 60_000 }, () => {
  it('lists the first five open items, counts them all, and starts a session on one', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    serveSessions(server, null);
    server.on('GET', '/v1/plate', {
      body: { data: { date: '2026-03-02', today: [item(0, 'done'), ...[1, 2, 3, 4, 5, 6, 7].map((n) => item(n))], capacity: {}, carry_forward: { pending_dates: [] }, future: [], history: [] } },
    });
    renderAppAt('/w/acme/tasks');
    const summary = await screen.findByRole('region', { name: 'My Plate' });
    await waitFor(() => expect(within(summary).getByRole('button', { name: /My Plate/ })).toHaveTextContent('7'));
    expect(within(summary).getAllByRole('link').map((link) => link.textContent)).toEqual(['Item 1', 'Item 2', 'Item 3', 'Item 4', 'Item 5', '+2 more on Today']);
    await userEvent.click(within(summary).getByRole('button', { name: 'Start a session on “Item 2”' }));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/sessions').map((request) => request.json)).toEqual([expect.objectContaining({ intent_text: 'Item 2', plate_item_id: 'p2' })]));
  });
});
