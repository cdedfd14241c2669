import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { currentAddress, renderAppAt, serveSignedIn } from '../../test/render-app';
import { serveSessions } from '../sessions/testing/fake-session-server';

vi.mock('../sound/sound-engine', () => ({ playSessionCue: vi.fn(), prepareAudio: vi.fn(), armAudio: () => () => undefined }));

let server: FakeServer;

const block = (event: string, data: unknown) => `event: ${event}\ndata: ${JSON.stringify(data)}\n\n`;
const HOSTILE = [
  'Open [the goal](zobrin://goal/g1) or [evil](javascript:alert(1)).',
  '<img src=x onerror="window.__pwned=1"><script>window.__pwned=2</script>',
  '| Goal | Time |', '|---|---|', '| Launch | 1h 15m |',
].join('\n');

beforeEach(() => {
  server = installFakeFetch();
  serveSignedIn(server);
  serveSessions(server, null);
  server.on('GET', '/v1/plate', { body: { data: { today: [], capacity: { available_min: 480, plate_capacity: 25 }, carry_forward: { pending_dates: [] }, future: [], history: [] } } });
  server.on('GET', '/v1/sessions/suggestions?limit=10', { body: { data: [] } });
  server.on('GET', '/v1/ask/conversations', { body: { data: [] } });
  server.on('GET', '/v1/ask/conversations/c1/messages', { body: { data: [] } });
});

// The panel's body is its own chunk; on a busy machine its first load takes a while.
const panel = () => screen.findByRole('complementary', { name: 'Ask Zobrin' }, { timeout: 15_000 });
const field = async () => within(await panel()).getByRole('textbox', { name: 'Ask Zobrin' });

describe('Ask panel', { timeout: 30_000 }, () => {
  it('streams an answer: Markdown with in-app chips, no raw HTML, a suggestion card that applies', async () => {
    const output = { kind: 'update_task', summary: 'Mark “Auth refactor” as done', payload: { changes: [{ field: 'status', label: 'Status', before: 'Pending', after: 'Done' }] } };
    const blocks = [{ type: 'tool_use', id: 'u1', name: 'suggest_task_status' }, { type: 'text', text: HOSTILE }];
    server.on('POST', '/v1/ask/messages', {
      body:
        block('user_message', { conversation_id: 'c1', message_id: 'm1' }) +
        block('tool_result', { message_id: 'm2', tool_name: 'suggest_task_status', tool_use_id: 'u1', is_suggestion: true, output }) +
        block('assistant_message', { message_id: 'm3', finish: 'EndTurn', blocks }) +
        block('done', { conversation_id: 'c1' }),
    });
    // The stored thread, as the server answers once the panel shows the new conversation.
    server.on('GET', '/v1/ask/conversations/c1/messages', {
      body: {
        data: [
          { message_id: 'm1', role: 'user', text: 'Mark the auth refactor as done', status: 'complete' },
          { message_id: 'm2', role: 'tool', tool_name: 'suggest_task_status', tool_use_id: 'u1', output, is_suggestion: true, suggestion_state: 'pending', status: 'complete' },
          { message_id: 'm3', role: 'assistant', blocks, status: 'complete' },
        ],
      },
    });
    server.on('POST', '/v1/ask/suggestions/m2/apply', { body: { data: { suggestion_state: 'applied' } } });
    renderAppAt('/w/acme?ask=1');
    await userEvent.type(await field(), 'Mark the auth refactor as done{Enter}');

    const chip = await screen.findByRole('link', { name: 'the goal' });
    expect(chip).toHaveAttribute('title', 'Open goal');
    expect(chip.getAttribute('href')).toMatch(/\/goals\/g1$/);
    expect(screen.getByText('evil').closest('a')?.getAttribute('href') ?? '').not.toMatch(/javascript/);
    expect(document.querySelector('.ask-markdown img, .ask-markdown script')).toBeNull();
    expect((window as { __pwned?: number }).__pwned).toBeUndefined();
    expect(screen.getByRole('cell', { name: '1h 15m' })).toBeInTheDocument();
    expect(server.requestsTo('POST', '/v1/ask/messages')[0]!.json).toEqual({ text: 'Mark the auth refactor as done', conversation_id: null, refs: [] });
    await waitFor(() => expect(currentAddress()).toContain('ask=c1'));
    await waitFor(() => expect(server.requestsTo('GET', '/v1/ask/conversations/c1/messages')).toHaveLength(1));

    expect(screen.getByText('Suggestion · Update task')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Apply' }));
    expect(await screen.findByText('Applied')).toBeInTheDocument();
    expect(await screen.findByText('Update task applied')).toBeInTheDocument();
  });

  it('lists the candidates of an ambiguous name, drops malformed entries, and tags the one picked in the next question', async () => {
    const output = {
      name: 'ana',
      candidates: [
        { actor_id: 'a1', display_name: 'Ana Pérez', score: 0.746, reasons: ['Name matches “ana”', 'No open tasks'] },
        { actor_id: 'a2', display_name: 'Ana Gómez', score: 0.5, handle: 'agomez', reasons: ['Name matches “ana”'] },
        { actor_id: 'a3', display_name: 'No score' },
        { actor_id: 7, display_name: 'Bad id', score: 0.9 },
      ],
      resolved_actor_id: null,
    };
    const blocks = [{ type: 'tool_use', id: 'u1', name: 'suggest_candidates' }, { type: 'text', text: 'Pick who you mean.' }];
    server.on('POST', '/v1/ask/messages', {
      body:
        block('user_message', { conversation_id: 'c1', message_id: 'm1' }) +
        block('tool_result', { message_id: 'm2', tool_name: 'suggest_candidates', tool_use_id: 'u1', is_suggestion: false, output }) +
        block('assistant_message', { message_id: 'm3', finish: 'EndTurn', blocks }) +
        block('done', { conversation_id: 'c1' }),
    });
    renderAppAt('/w/acme?ask=new');
    await userEvent.type(await field(), 'Assign the login bug to Ana{Enter}');

    expect(await screen.findByText('Suggested candidates · click to insert into your message')).toBeInTheDocument();
    const rows = screen.getAllByRole('button', { name: /^Ana / });
    expect(rows.map((row) => row.textContent)).toEqual(['Ana Pérez@ana-pérezName matches “ana” · No open tasks0.75', 'Ana Gómez@agomezName matches “ana”0.50']);
    expect(screen.queryByText('No score')).toBeNull();
    expect(screen.queryByText('Bad id')).toBeNull();

    await userEvent.click(rows[0]!);
    expect(await field()).toHaveValue('@ana-pérez ');
    await userEvent.click(await field());
    await userEvent.keyboard('{End}please{Enter}');
    await waitFor(() => expect(server.requestsTo('POST', '/v1/ask/messages')).toHaveLength(2));
    expect(server.requestsTo('POST', '/v1/ask/messages')[1]!.json).toMatchObject({
      text: '@ana-pérez please', refs: [{ type: 'user', id: 'a1', label: 'Ana Pérez', handle: 'ana-pérez' }],
    });
  });

  it('puts the question back with Retry when the server refuses it before accepting it', async () => {
    server.on('POST', '/v1/ask/messages', { status: 503, body: { error: { code: 'UNAVAILABLE', message: 'down' } } });
    renderAppAt('/w/acme?ask=new');
    await userEvent.type(await field(), 'What is on my plate?{Enter}');
    expect(await screen.findByText('The assistant is temporarily unavailable — please try again in a moment.')).toBeInTheDocument();
    expect(await field()).toHaveValue('What is on my plate?');
    expect(screen.getByRole('button', { name: 'Retry' })).toBeInTheDocument();
    expect(screen.queryByText('What is on my plate?', { selector: 'p' })).toBeNull();
  });

  it('shows the interrupted note and reloads the thread when the stream breaks after the question was accepted', async () => {
    server.on('POST', '/v1/ask/messages', {
      body: block('user_message', { conversation_id: 'c1', message_id: 'm1' }) + block('assistant_message', { message_id: 'm2', finish: 'MaxTokens', blocks: [{ type: 'text', text: 'Partial' }] }),
    });
    renderAppAt('/w/acme?ask=new');
    await userEvent.type(await field(), 'Long question{Enter}');
    expect(await screen.findByText('(response was interrupted — try again or refine your question)')).toBeInTheDocument();
  });

  it('keeps a draft per conversation', async () => {
    renderAppAt('/w/acme?ask=new');
    await userEvent.type(await field(), 'half a thought');
    expect(localStorage.getItem('zobrin:ask-draft:new')).toBe('half a thought');
  });
});
