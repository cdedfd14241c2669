import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { renderAppAt, serveSignedIn } from '../../test/render-app';
import { localDateOf } from '../plate/plate-dates';
import { serveSessions } from '../sessions/testing/fake-session-server';

vi.mock('../sound/sound-engine', () => ({ playSessionCue: vi.fn(), prepareAudio: vi.fn(), armAudio: () => () => undefined }));

describe('the compact day strip under the header', { timeout: 60_000 }, () => {
  it("shows today's tracked time off the home page and resumes a past session from it", async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    serveSessions(server, null);
    const today = new Date();
    const at = (hour: number) => new Date(today.getFullYear(), today.getMonth(), today.getDate(), hour).toISOString();
    server.on('GET', `/v1/timeline?date=${localDateOf(today)}`, {
      body: { data: [{ session_id: 'old-1', intent_text: 'Morning triage', started_at: at(9), ended_at: at(10) }] },
    });
    renderAppAt('/w/acme/tasks');
    const block = await screen.findByRole('button', { name: /Morning triage/ });
    await userEvent.click(block);
    await userEvent.click(screen.getByRole('button', { name: 'Resume this session' }));
    await waitFor(() =>
      expect(server.requestsTo('POST', '/v1/sessions').map((request) => request.json)).toEqual([expect.objectContaining({ intent_text: 'Morning triage', origin_session_id: 'old-1' })]),
    );
  });

  it('is left to the home page, which draws the full strip', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    serveSessions(server, null);
    renderAppAt('/w/acme');
    await screen.findByRole('heading', { name: 'Today', hidden: true }, { timeout: 30_000 });
    expect(document.querySelectorAll('.day-strip--compact')).toHaveLength(0);
  });
});
