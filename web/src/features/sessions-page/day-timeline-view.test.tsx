import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { DayTimelineView } from './day-timeline-view';
import type { ListedSession } from './session-rules';

const patchSessionTimes = vi.fn();
vi.mock('./sessions-page-api', () => ({ patchSessionTimes: (...args: unknown[]) => patchSessionTimes(...args) }));

const session = (id: string, intent: string, from: string, to: string): ListedSession => ({
  session_id: id, intent_text: intent, state: 'closed', started_at: `2026-03-02T${from}:00.000Z`, closed_at: `2026-03-02T${to}:00.000Z`, elapsed_seconds: 0,
});
const SESSIONS = [session('a', 'Write the brief', '09:00', '10:00'), session('b', 'Review the draft', '10:30', '11:30')];
const PX_PER_HOUR = 70;

function dragStartOfSecondTo(hour: number) {
  fireEvent.pointerDown(screen.getByLabelText('Drag start of Review the draft'), { pointerId: 1, clientX: 10.5 * PX_PER_HOUR });
  const track = screen.getByTestId('day-timeline-track');
  fireEvent.pointerMove(track, { pointerId: 1, clientX: hour * PX_PER_HOUR });
  fireEvent.pointerUp(track, { pointerId: 1, clientX: hour * PX_PER_HOUR });
}

describe('day timeline drag', () => {
  beforeEach(() => {
    patchSessionTimes.mockReset().mockResolvedValue({});
  });

  it('asks before moving into the previous block, and cancelling saves nothing', async () => {
    const onSaved = vi.fn();
    render(<DayTimelineView sessions={SESSIONS} zone="UTC" today="2026-03-02" onSaved={onSaved} />);
    dragStartOfSecondTo(9.5);
    const dialog = await screen.findByRole('dialog', { name: 'Adjust adjacent session?' });
    expect(dialog).toHaveTextContent("Confirm to also move the neighbour's edge to 09:30 so the two sessions don't overlap.");
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(patchSessionTimes).not.toHaveBeenCalled();
    expect(onSaved).not.toHaveBeenCalled();
  });

  it('saves the session first, then the neighbour’s touching edge', async () => {
    const onSaved = vi.fn();
    render(<DayTimelineView sessions={SESSIONS} zone="UTC" today="2026-03-02" onSaved={onSaved} />);
    dragStartOfSecondTo(9.5);
    await userEvent.click(await screen.findByRole('button', { name: 'Adjust both' }));
    await waitFor(() => expect(onSaved).toHaveBeenCalled());
    expect(patchSessionTimes.mock.calls).toEqual([
      ['b', { started_at: '2026-03-02T09:30:00.000Z', auto_trim_overlap: true }],
      ['a', { ended_at: '2026-03-02T09:30:00.000Z' }],
    ]);
  });

  it('saves a move into free time at once and does nothing for a release in place', async () => {
    const onSaved = vi.fn();
    render(<DayTimelineView sessions={SESSIONS} zone="UTC" today="2026-03-02" onSaved={onSaved} />);
    dragStartOfSecondTo(10.5);
    expect(patchSessionTimes).not.toHaveBeenCalled();
    dragStartOfSecondTo(10.25);
    await waitFor(() => expect(patchSessionTimes).toHaveBeenCalledWith('b', { started_at: '2026-03-02T10:15:00.000Z' }));
  });

  it('moves between days with the arrow keys, never past today', async () => {
    render(<DayTimelineView sessions={SESSIONS} zone="UTC" today="2026-03-02" onSaved={vi.fn()} />);
    expect(screen.getByRole('heading', { name: 'Today' })).toBeInTheDocument();
    await userEvent.keyboard('{ArrowRight}');
    expect(screen.getByRole('heading', { name: 'Today' })).toBeInTheDocument();
    await userEvent.keyboard('{ArrowLeft}');
    expect(screen.getByText('No closed sessions on this day.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Today' })).toBeInTheDocument();
  });
});
