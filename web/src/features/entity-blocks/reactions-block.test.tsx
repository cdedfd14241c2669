import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { ReactionsBlock } from './reactions-block';

describe('the reactions block', { timeout: 30_000 }, () => {
  it('toggles the own reaction off, adds a new one from the picker, and reloads after each', async () => {
    const server = installFakeFetch();
    localStorage.setItem('zobrin_access_token', 'access-1');
    server.on('GET', '/v1/sessions/s-1/reactions', {
      body: { data: [{ emoji: '👍', count: 2, reacted: true, own_reaction_id: 'r-1', actors: [{ display_name: 'Ana' }, { display_name: 'Me' }] }] },
    });
    server.on('DELETE', '/v1/reactions/r-1', { status: 204 });
    server.on('POST', '/v1/reactions', { status: 201, body: { data: { reaction_id: 'r-2' } } });
    render(<ReactionsBlock sessionId="s-1" />);

    const mine = await screen.findByRole('button', { name: '👍 2: Ana, Me' });
    expect(mine).toHaveAttribute('aria-pressed', 'true');
    await userEvent.click(mine);
    await waitFor(() => expect(server.requestsTo('DELETE', '/v1/reactions/r-1')).toHaveLength(1));

    await userEvent.click(screen.getByRole('button', { name: 'Add reaction' }));
    await userEvent.click(await screen.findByRole('button', { name: 'React with 🚀' }));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/reactions').map((request) => request.json)).toEqual([{ session_id: 's-1', emoji: '🚀' }]));
    await waitFor(() => expect(server.requestsTo('GET', '/v1/sessions/s-1/reactions')).toHaveLength(3));
  });
});
