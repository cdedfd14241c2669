import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { currentAddress, renderAppAt, serveSignedIn } from '../../test/render-app';
import { ADMIN_SESSION_TOKEN_KEY, type ConsoleWorkspace, type ServerInfo } from './admin-api';

const IDLE = { state: 'idle', total: 0, embedded: 0, started_at: null, finished_at: null, error: null };

function makeInfo(overrides: Partial<ServerInfo> = {}): ServerInfo {
  return {
    version: '1.2.3',
    commit: 'abc',
    counts: { workspaces: 4, users: 9, sessions: 1200 },
    embedding_model: null,
    embedding_coverage: [
      { entity_type: 'task', entries: 10, embedded: 5 },
      { entity_type: 'goal', entries: 4, embedded: 0 },
    ],
    backfill: IDLE as ServerInfo['backfill'],
    ...overrides,
  };
}

function makeConsoleWorkspace(overrides: Partial<ConsoleWorkspace> = {}): ConsoleWorkspace {
  return {
    workspace_id: 'ws-1',
    name: 'Acme',
    slug: 'acme',
    plan: 'Local',
    member_count: 3,
    created_at: '2026-01-05T10:00:00.000Z',
    archived_at: null,
    scheduled_deletion_at: null,
    ...overrides,
  };
}

/** A signed-in operator with an open console session, and the console's reads answered. */
function serveConsole(server: FakeServer) {
  serveSignedIn(server);
  sessionStorage.setItem(ADMIN_SESSION_TOKEN_KEY, 'zos_session');
  server.on('GET', '/v1/admin/session', { body: { data: { email: 'ops@example.com', display_name: 'Olga Ops', has_passkey: true } } });
  server.on('GET', '/v1/admin/info', { body: { data: makeInfo() } });
  server.on('GET', '/v1/admin/violations', {
    body: { data: [{ violation_id: 7, bucket: 'ask-messages-by-actor', key: 'actor-9', count: 3, first_at: '2026-03-01T10:00:00.000Z', last_at: '2026-03-01T11:00:00.000Z', first_at_ms: 0, last_at_ms: 0, cleared_at_ms: null }] },
  });
  server.on('GET', '/v1/admin/connector-errors', { body: { data: [] } });
  server.on('GET', '/v1/admin/audit-log', { body: { data: [] } });
}

afterEach(() => {
  sessionStorage.clear();
});

describe('operator sign-in', () => {
  it('tells a non-operator plainly what to set instead of showing the passkey form', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/admin/session', {
      status: 403,
      body: { error: { code: 'NOT_OPERATOR', message: 'someone@example.com is not an operator of this server.' } },
    });
    renderAppAt('/admin/login');
    expect(await screen.findByText('someone@example.com is not an operator of this server.')).toBeInTheDocument();
    expect(screen.getByText('ZOBRIN_SERVER_OPERATOR_EMAILS')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Sign in with passkey' })).not.toBeInTheDocument();
  });

  it('asks a signed-out visitor to sign in to Zobrin first', async () => {
    installFakeFetch();
    renderAppAt('/admin/login');
    expect(await screen.findByText(/You must be logged into Zobrin first/)).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Sign in to Zobrin' })).toHaveAttribute('href', '/login?redirect=/admin/login');
  });

  it('says when the browser cannot use passkeys', async () => {
    const server = installFakeFetch();
    serveSignedIn(server);
    server.on('GET', '/v1/admin/session', { body: { data: { email: 'ops@example.com', display_name: 'Ops', has_passkey: false } } });
    renderAppAt('/admin/login');
    expect(await screen.findByText(/This browser cannot use passkeys/)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Register passkey' })).toBeDisabled();
  });
});

describe('operator console', () => {
  it('shows the overview with the operator, coverage and violations, and clears one', async () => {
    const server = installFakeFetch();
    serveConsole(server);
    server.on('POST', '/v1/admin/violations/7/clear', { body: { data: { violation_id: 7, cleared: true } } });
    renderAppAt('/admin');
    expect(await screen.findByRole('heading', { name: 'System Overview' })).toBeInTheDocument();
    expect(await screen.findByText('Olga Ops')).toBeInTheDocument();
    expect(await screen.findByText('1,200')).toBeInTheDocument();
    expect(screen.getByText('5 of 14 entries embedded.', { exact: false })).toBeInTheDocument();
    expect(screen.getByText('No connector errors')).toBeInTheDocument();
    await userEvent.click(await screen.findByRole('button', { name: 'Clear ask-messages-by-actor for actor-9' }));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/admin/violations/7/clear')).toHaveLength(1));
  });

  it('goes back to the sign-in and forgets the console session when the server refuses it', async () => {
    const server = installFakeFetch();
    serveConsole(server);
    server.on('POST', '/v1/auth/refresh', { body: { access_token: 'access-2', refresh_token: 'refresh-2' } });
    server.on('GET', '/v1/admin/info', { status: 401, body: { error: { code: 'ADMIN_SESSION_INVALID', message: 'Your admin session has ended' } } });
    renderAppAt('/admin');
    await waitFor(() => expect(currentAddress()).toBe('/admin/login'));
    expect(sessionStorage.getItem(ADMIN_SESSION_TOKEN_KEY)).toBeNull();
  });

  it('lists workspaces, reveals an owner e-mail and changes a plan after confirming', async () => {
    const server = installFakeFetch();
    serveConsole(server);
    server.on('GET', '/v1/admin/workspaces', { body: { data: [makeConsoleWorkspace()], total: 1, limit: 50, offset: 0, plans: ['Local', 'Free'] } });
    server.on('POST', '/v1/admin/workspaces/ws-1/reveal-email', { body: { data: { workspace_id: 'ws-1', owner_email: 'owner@acme.test' } } });
    server.on('POST', '/v1/admin/workspaces/ws-1/plan', { body: { data: { workspace_id: 'ws-1', plan: 'Free' } } });
    renderAppAt('/admin/workspaces');
    const row = (await screen.findByText('Acme')).closest('tr')!;
    expect(within(row).queryByText('owner@acme.test')).not.toBeInTheDocument();
    await userEvent.click(within(row).getByRole('button', { name: "Reveal the owner's e-mail of Acme" }));
    expect(await within(row).findByText('owner@acme.test')).toBeInTheDocument();

    await userEvent.click(within(row).getByRole('combobox', { name: 'Plan of Acme' }));
    await userEvent.click(await screen.findByRole('option', { name: 'Free' }));
    const dialog = await screen.findByRole('dialog', { name: 'Change the plan of Acme?' });
    await userEvent.click(within(dialog).getByRole('button', { name: 'Change plan' }));
    await waitFor(() => expect(server.requestsTo('POST', '/v1/admin/workspaces/ws-1/plan')[0]?.json).toEqual({ plan: 'Free' }));
  });

  it('deletes a pending workspace now only with its URL typed, and shows the server refusal', async () => {
    const server = installFakeFetch();
    serveConsole(server);
    server.on('GET', '/v1/admin/workspaces/scheduled-deletions', { body: { data: [makeConsoleWorkspace({ scheduled_deletion_at: '2026-04-01T10:00:00.000Z' })] } });
    server.on('POST', '/v1/admin/workspaces/ws-1/delete-now', (request) =>
      (request.json as { confirm_slug: string }).confirm_slug === 'acme'
        ? { body: { data: { workspace_id: 'ws-1', deleted: true } } }
        : { status: 400, body: { error: { code: 'BAD_REQUEST', message: 'Type the workspace URL exactly as shown to confirm' } } },
    );
    renderAppAt('/admin/scheduled-deletions');
    await userEvent.click(await screen.findByRole('button', { name: 'Delete Acme now' }));
    const dialog = await screen.findByRole('dialog', { name: 'Delete Acme now?' });
    await userEvent.type(within(dialog).getByLabelText('Type acme to confirm'), 'acm');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete now' }));
    expect(await screen.findByText('Type the workspace URL exactly as shown to confirm')).toBeInTheDocument();
    await userEvent.type(within(dialog).getByLabelText('Type acme to confirm'), 'e');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete now' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(server.requestsTo('POST', '/v1/admin/workspaces/ws-1/delete-now').map((request) => request.json)).toEqual([{ confirm_slug: 'acm' }, { confirm_slug: 'acme' }]);
  });

  it('groups model usage by the chosen dimension', async () => {
    const server = installFakeFetch();
    serveConsole(server);
    const row = { workspace_id: 'ws-1', workspace_name: 'Acme', provider: '127.0.0.1:8080', model: 'small', calls: 2, input_tokens: 100, output_tokens: 10 };
    server.on('GET', '/v1/admin/llm-usage', {
      body: { data: [{ ...row, day: '2026-03-02', feature: 'assistant' }, { ...row, day: '2026-03-01', feature: 'search-embeddings', calls: 5 }], from: '2026-02-01', to: '2026-03-02' },
    });
    renderAppAt('/admin/llm-usage');
    expect(await screen.findByText('2026-03-02')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('combobox', { name: 'Group by' }));
    await userEvent.click(await screen.findByRole('option', { name: 'Workspace' }));
    const acme = (await screen.findByText('Acme')).closest('tr')!;
    expect(within(acme).getByText('7')).toBeInTheDocument();
  });

  it('shows why a backfill cannot start without an embedding model', async () => {
    const server = installFakeFetch();
    serveConsole(server);
    server.on('POST', '/v1/admin/backfill-embeddings', {
      status: 409,
      body: { error: { code: 'NO_EMBEDDING_MODEL', message: 'No embedding model is configured.' } },
    });
    renderAppAt('/admin/embeddings');
    await userEvent.click(await screen.findByRole('button', { name: 'Backfill All Embeddings' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('No embedding model is configured.');
    expect(screen.getByRole('list', { name: 'Embedding coverage by entity type' })).toHaveTextContent('5 / 10 (50%)');
  });
});
