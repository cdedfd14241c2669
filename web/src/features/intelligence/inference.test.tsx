import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { DEFAULT_ENTITLEMENTS } from '../../core/auth/workspace-provider';
import { makeUser, makeWorkspace, renderAppAt, serveSignedIn } from '../../test/render-app';
import { serveSessions } from '../sessions/testing/fake-session-server';

vi.mock('../sound/sound-engine', () => ({ playSessionCue: vi.fn(), prepareAudio: vi.fn(), armAudio: () => () => undefined }));

let server: FakeServer;
const inference = (id: string, extra: Record<string, unknown> = {}) => ({
  inference_id: id, inference_type: 'project', entity_type: 'session', entity_id: `ses_${id}_abcdefgh`, entity_label: null,
  predicted_value: { project_id: 'p1', project_name: 'Atlas' }, confidence: 0.9, ...extra,
});

function serve(role: 'owner' | 'member') {
  server = installFakeFetch();
  serveSignedIn(server, { user: makeUser({ role }), workspace: makeWorkspace({ entitlements: { ...DEFAULT_ENTITLEMENTS, session_graph: true } }) });
  serveSessions(server, null);
  server.on('GET', '/v1/plate', { body: { data: { today: [], capacity: { available_min: 480, plate_capacity: 25 }, carry_forward: { pending_dates: [] }, future: [], history: [] } } });
  server.on('GET', '/v1/sessions/suggestions?limit=10', { body: { data: [] } });
  server.on('GET', '/v1/inferences?status=pending&limit=50', { body: { data: [inference('i1'), inference('i2', { inference_type: 'duration', predicted_value: { estimated_minutes: 45 }, confidence: 0.4 })] } });
  server.on('GET', '/v1/entities?limit=200', { body: { data: [{ entity_id: 'e1', entity_type: 'acronym', name: 'API', occurrence_count: 4 }, { entity_id: 'e2', entity_type: 'project_name', name: 'atlas', occurrence_count: 2 }] } });
}

describe('Intelligence page', { timeout: 30_000 }, () => {
  beforeEach(() => serve('member'));

  it('shows the cards with their value text; a member never asks for the graph', async () => {
    renderAppAt('/w/acme/inference');
    const pending = await screen.findByRole('region', { name: 'Pending Inferences' }, { timeout: 15_000 });
    const cards = within(pending).getAllByRole('listitem').filter((item) => item.classList.contains('intel-card'));
    expect(cards[0]).toHaveTextContent('Link this session «ses_i1_a» to project «Atlas»');
    expect(cards[1]).toHaveTextContent('«45 min»');
    expect(within(cards[0]!).getByRole('button', { name: 'Correct — pick the right value' })).toBeInTheDocument();
    expect(within(cards[1]!).queryByRole('button', { name: 'Correct — pick the right value' })).toBeNull();
    expect(within(cards[0]!).getByText('90%')).toBeInTheDocument();
    expect(screen.getByText('No work threads detected yet.')).toBeInTheDocument();
    expect(screen.queryByRole('region', { name: 'Session Graph' })).toBeNull();
    expect(server.requestsTo('GET', '/v1/graph')).toEqual([]);
    expect(screen.getByRole('heading', { name: /project names \(1\)/ })).toBeInTheDocument();
    await userEvent.type(screen.getByRole('textbox', { name: 'Filter entities' }), 'ZZZ');
    expect(screen.getByText('No entities extracted yet.')).toBeInTheDocument();
  });

  it('confirms, corrects and dismisses, removing a card only on success', async () => {
    server.on('POST', '/v1/inferences/i1/confirm', { status: 500, body: { error: { code: 'X', message: 'boom' } } });
    server.on('GET', '/v1/projects', { body: { data: [{ project_id: 'p2', name: 'Borealis' }] } });
    renderAppAt('/w/acme/inference');
    const pending = await screen.findByRole('region', { name: 'Pending Inferences' }, { timeout: 15_000 });
    await userEvent.click(within(pending).getAllByRole('button', { name: 'Confirm' })[0]!);
    await waitFor(() => expect(server.requestsTo('POST', '/v1/inferences/i1/confirm')).toHaveLength(1));
    expect(within(pending).getByText(/ses_i1_a/)).toBeInTheDocument();

    server.on('POST', '/v1/inferences/i1/confirm', { body: { data: {} } });
    await userEvent.click(within(pending).getByRole('button', { name: 'Correct — pick the right value' }));
    expect(await within(pending).findByText('Select the correct project')).toBeInTheDocument();
    await userEvent.click(await within(pending).findByRole('button', { name: 'Borealis' }));
    await waitFor(() => expect(within(pending).queryByText(/ses_i1_a/)).toBeNull());
    expect(server.requestsTo('POST', '/v1/inferences/i1/confirm')[1]!.json).toEqual({ actual_value: { project_id: 'p2', project_name: 'Borealis' } });

    server.on('POST', '/v1/inferences/i2/dismiss', { body: { data: {} } });
    await userEvent.click(within(pending).getByRole('button', { name: 'Dismiss' }));
    expect(await screen.findByText('No pending inferences. The system will suggest patterns as you work.')).toBeInTheDocument();
  });

  it('shows every empty text when one read fails', async () => {
    server.on('GET', '/v1/entities?limit=200', { status: 500, body: { error: { code: 'X', message: 'boom' } } });
    renderAppAt('/w/acme/inference');
    expect(await screen.findByText('No pending inferences. The system will suggest patterns as you work.', {}, { timeout: 15_000 })).toBeInTheDocument();
    expect(screen.getByText('No entities extracted yet.')).toBeInTheDocument();
  });

  it('shows an owner the graph summary and edge lists, private sessions by id', async () => {
    serve('owner');
    server.on('GET', '/v1/graph', {
      body: { data: { nodes: [], edges: [{ source: 'ses_private1', target: 'ses_other22', relationship_type: 'semantic', confidence: 0.5 }], work_threads: [] } },
    });
    renderAppAt('/w/acme/inference');
    const graph = await screen.findByRole('region', { name: 'Session Graph' }, { timeout: 15_000 });
    expect(graph).toHaveTextContent('0 nodes');
    expect(graph).toHaveTextContent('1 edges');
    await userEvent.click(within(graph).getByRole('button', { name: /semantic/ }));
    expect(within(graph).getByText('ses_priv')).toBeInTheDocument();
    expect(within(graph).getByText('50%', { exact: false })).toBeInTheDocument();
  });
});
