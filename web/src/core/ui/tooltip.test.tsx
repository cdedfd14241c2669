import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { Button } from './button';
import { OnDemandTooltip } from './tooltip';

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
});
