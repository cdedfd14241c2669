import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { type FakeServer, installFakeFetch } from '../../test/fake-fetch';
import { SessionNoteBox } from './session-note-box';

let server: FakeServer;
const members = [
  { actor_id: 'a-1', display_name: 'Ana Lima', email: 'ana@example.com', role: 'member', avatar_url: null, actor_type: 'user' },
  { actor_id: 'a-2', display_name: 'Andre', email: 'andre@example.com', role: 'member', avatar_url: null, actor_type: 'user' },
  { actor_id: 'a-3', display_name: 'Bo', email: 'bo@example.com', role: 'member', avatar_url: null, actor_type: 'user' },
];

function renderBox() {
  const added = vi.fn();
  render(<SessionNoteBox sessionId="s-1" onNoteAdded={added} />);
  return { box: screen.getByRole('textbox', { name: 'Note on this session' }), added };
}

const posted = () => server.requestsTo('POST', '/v1/comments').map((request) => request.json);

describe('the session note box', { timeout: 30_000 }, () => {
  beforeEach(() => {
    server = installFakeFetch();
    localStorage.setItem('zobrin_access_token', 'access-1');
    server.on('GET', '/v1/team/members', { body: { data: members } });
    server.on('POST', '/v1/comments', { status: 201, body: { data: { comment_id: 'c-1' } } });
  });

  it('completes a teammate by name or e-mail, wraps the highlight, and posts the note with Enter', async () => {
    const { box, added } = renderBox();
    await userEvent.type(box, 'Thanks @AN');
    const options = await screen.findAllByRole('option');
    expect(options.map((option) => option.textContent)).toEqual(['Ana Limaana@example.com', 'Andreandre@example.com']);
    expect(options[0]).toHaveAttribute('aria-selected', 'true');
    await userEvent.keyboard('{ArrowUp}');
    expect(screen.getAllByRole('option')[1]).toHaveAttribute('aria-selected', 'true');
    await userEvent.keyboard('{ArrowDown}{Tab}');
    expect(box).toHaveValue('Thanks @Ana_Lima ');
    expect((box as HTMLTextAreaElement).selectionStart).toBe('Thanks @Ana_Lima '.length);
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument();

    await userEvent.type(box, 'see{Enter}');
    await waitFor(() => expect(posted()).toEqual([{ entity_type: 'session', entity_id: 's-1', content: 'Thanks @Ana_Lima see' }]));
    expect(added).toHaveBeenCalledOnce();
    expect(box).toHaveValue('');
  });

  it('closes the list with Escape so Enter posts the text as typed', async () => {
    const { box } = renderBox();
    await userEvent.type(box, 'ask @bo');
    await screen.findByRole('option', { name: /Bo/ });
    await userEvent.keyboard('{Escape}');
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument();
    await userEvent.keyboard('{Enter}');
    await waitFor(() => expect(posted()).toEqual([{ entity_type: 'session', entity_id: 's-1', content: 'ask @bo' }]));
  });

  it('searches tasks after "#T:" and inserts the reference; a failed lookup shows no list', async () => {
    server.on('GET', '/v1/search', (request) =>
      request.path.includes('types=tasks') ? { body: { data: [{ entity_type: 'task', entity_id: 't-7', title: 'Budget sheet' }] } } : { status: 500, body: { error: { code: 'X', message: 'x' } } },
    );
    const { box } = renderBox();
    await userEvent.type(box, 'blocked by #T:');
    expect(screen.getByText('Type to search tasks...')).toBeInTheDocument();
    await userEvent.type(box, 'bud');
    await userEvent.click(await screen.findByRole('option', { name: /Budget sheet/ }));
    expect(box).toHaveValue('blocked by #T:t-7 ');
    expect(server.requestsTo('GET', '/v1/search').at(-1)!.path).toBe('/v1/search?q=bud&types=tasks&limit=6');

    await userEvent.type(box, '#G:launch');
    await waitFor(() => expect(server.requestsTo('GET', '/v1/search').at(-1)!.path).toContain('types=goals'));
    expect(screen.queryByRole('listbox')).not.toBeInTheDocument();
  });

  it('attaches a pasted screenshot to the session under a pasted-… name', async () => {
    vi.useFakeTimers({ toFake: ['Date'], now: new Date('2026-03-02T09:05:07Z') });
    server.on('POST', '/v1/attachments', { status: 201, body: { data: { attachment_id: 'f-1' } } });
    const { box } = renderBox();
    const file = new File(['png'], 'image.png', { type: 'image/png' });
    fireEvent.paste(box, { clipboardData: { files: [file], getData: () => '' } });
    await waitFor(() => expect(server.requestsTo('POST', '/v1/attachments')).toHaveLength(1));
    const form = server.requestsTo('POST', '/v1/attachments')[0]!.body as FormData;
    expect([form.get('entity_type'), form.get('entity_id'), (form.get('file') as File).name]).toEqual(['session', 's-1', 'pasted-2026-03-02-09-05-07.png']);
    vi.useRealTimers();
  });
});
