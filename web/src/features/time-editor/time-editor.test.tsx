import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { toast } from 'sonner';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { toLocalInputValue } from '../../core/time/local-date-time';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { makeSession } from '../sessions/testing/make-session';
import type { Neighbour } from './editor-rules';
import { TimeEditor } from './time-editor';

vi.mock('sonner', () => ({ toast: Object.assign(vi.fn(), { error: vi.fn(), success: vi.fn(), dismiss: vi.fn() }) }));

const HOUR = 3_600_000;
let server: FakeServer;
let base: number;

beforeEach(() => {
  server = installFakeFetch();
  base = new Date().setMinutes(0, 0, 0) - 5 * HOUR;
  server.on('GET', '/v1/sessions/s1', {
    body: { data: makeSession({ session_id: 's1', intent_text: 'Write the report', state: 'closed', started_at: new Date(base + HOUR).toISOString(), closed_at: new Date(base + 2 * HOUR).toISOString() }) },
  });
  server.on('GET', '/v1/goals?status=active', { body: { data: [] } });
  server.on('GET', '/v1/projects?archived=false', { body: { data: [] } });
  server.on('PATCH', '/v1/sessions/s1/times', { body: { data: { ...makeSession({ session_id: 's1' }), trimmed_count: 1, archived_count: 0 } } });
});

function renderEditor(onClose = vi.fn()) {
  const earlier: Neighbour = { session_id: 's0', intent_text: 'Standup', started_at: new Date(base).toISOString(), closed_at: new Date(base + HOUR).toISOString() };
  render(<TimeEditor sessionId="s1" neighbours={[earlier]} onClose={onClose} onSwitch={vi.fn()} />);
  return onClose;
}

describe('TimeEditor', () => {
  it('warns about the overlap an earlier start makes, and saves with trimming', async () => {
    const onClose = renderEditor();
    const start = await screen.findByLabelText('Started at');
    fireEvent.change(start, { target: { value: toLocalInputValue(new Date(base + 0.5 * HOUR)) } });
    expect(await screen.findByText('Overlaps 1 adjacent session')).toBeInTheDocument();
    expect(screen.getByText('Will trim “Standup” to make room.')).toBeInTheDocument();
    expect(screen.getByText('Unsaved changes')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(server.requestsTo('PATCH', '/v1/sessions/s1/times').map((r) => r.json)).toEqual([
      { started_at: new Date(base + 0.5 * HOUR).toISOString(), auto_trim_overlap: true },
    ]);
    expect(server.requestsTo('PATCH', '/v1/sessions/s1')).toHaveLength(0);
    expect(toast.success).toHaveBeenCalledWith('Session updated · trimmed 1 adjacent');
  });

  it('shows the first failing rule and will not save', async () => {
    renderEditor();
    const text = await screen.findByLabelText('Session');
    await userEvent.clear(text);
    expect(screen.getByRole('alert')).toHaveTextContent('Session text is required.');
    expect(screen.getByRole('button', { name: 'Save' })).toBeDisabled();
  });

  it('moves the start handle by 5 minutes with the arrow keys, never past the end', async () => {
    renderEditor();
    const handle = await screen.findByRole('slider', { name: 'Start' });
    handle.focus();
    await userEvent.keyboard('{ArrowLeft}');
    expect(screen.getByLabelText('Started at')).toHaveValue(toLocalInputValue(new Date(base + HOUR - 5 * 60_000)));
    for (let i = 0; i < 20; i += 1) await userEvent.keyboard('{ArrowRight}');
    expect(screen.getByLabelText('Started at')).toHaveValue(toLocalInputValue(new Date(base + 2 * HOUR - 5 * 60_000)));
  });

  it('closes without a request when nothing changed', async () => {
    const onClose = renderEditor();
    await screen.findByLabelText('Session');
    await userEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(onClose).toHaveBeenCalled();
    expect(server.requestsTo('PATCH', '/v1/sessions/s1/times')).toHaveLength(0);
  });
});
