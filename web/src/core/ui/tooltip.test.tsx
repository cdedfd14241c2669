import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { Button } from './button';
import { ARM_AFTER_REST_MS, OnDemandTooltip } from './tooltip';

const rest = () => act(() => new Promise((resolve) => setTimeout(resolve, ARM_AFTER_REST_MS + 50)));

function renderControl() {
  const pressed = vi.fn();
  render(
    <OnDemandTooltip content="Add to today's plate">
      <Button onClick={pressed}>Add</Button>
    </OnDemandTooltip>,
  );
  return pressed;
}

describe('OnDemandTooltip', () => {
  // A tap focuses the control as it lands: were the tooltip armed then, the click would go to a control no
  // longer in the page.
  it('lets a tap reach the control it lands on', async () => {
    const pressed = renderControl();
    await userEvent.pointer({ keys: '[TouchA]', target: screen.getByRole('button', { name: 'Add' }) });
    expect(pressed).toHaveBeenCalledTimes(1);
  });

  it('lets a mouse going straight for a click reach the control it lands on', async () => {
    const pressed = renderControl();
    const control = screen.getByRole('button', { name: 'Add' });
    await userEvent.click(control);
    await userEvent.click(control);
    expect(pressed).toHaveBeenCalledTimes(2);
  });

  // The press began before the tooltip would mount and ends after: the control must stay the one pressed.
  it('does not draw the control anew in the middle of a press', async () => {
    const pressed = renderControl();
    const control = screen.getByRole('button', { name: 'Add' });
    const user = userEvent.setup();
    await user.hover(control);
    await user.pointer({ keys: '[MouseLeft>]', target: control });
    await rest();
    await user.pointer({ keys: '[/MouseLeft]', target: control });
    expect(pressed).toHaveBeenCalledTimes(1);
    expect(control.isConnected).toBe(true);
  });

  it('shows its description once the mouse rests on the control', async () => {
    const pressed = renderControl();
    const user = userEvent.setup();
    await user.hover(screen.getByRole('button', { name: 'Add' }));
    await rest();
    await user.hover(screen.getByRole('button', { name: 'Add' }));
    expect(await screen.findByRole('tooltip')).toHaveTextContent("Add to today's plate");
    await user.click(screen.getByRole('button', { name: 'Add' }));
    expect(pressed).toHaveBeenCalledTimes(1);
  });
});
