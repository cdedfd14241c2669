import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { Button } from './button';
import { Field, TextArea } from './field';

function Feedback() {
  const [text, setText] = useState('');
  return (
    <Field label="Message" hint="It goes straight to the team." error={text.length > 3 ? 'Too long' : undefined}>
      <TextArea value={text} maxLength={5} showCount onChange={(event) => setText(event.target.value)} />
    </Field>
  );
}

describe('Field', () => {
  it('names its control by the label, describes it by hint and error, and counts towards maxLength', async () => {
    const user = userEvent.setup();
    render(<Feedback />);
    const area = screen.getByRole('textbox', { name: 'Message' });
    expect(area).toHaveAccessibleDescription('It goes straight to the team.');
    await user.type(area, 'abcd');
    expect(area).toHaveAttribute('aria-invalid', 'true');
    expect(area).toHaveAccessibleDescription('It goes straight to the team. Too long');
    expect(screen.getByText('4/5')).toBeInTheDocument();
  });
});

describe('Button', () => {
  it('refuses presses and says it is busy while loading', async () => {
    const onClick = vi.fn();
    render(
      <Button tone="primary" loading onClick={onClick}>
        Save
      </Button>,
    );
    const button = screen.getByRole('button', { name: 'Save' });
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute('aria-busy', 'true');
    await userEvent.setup().click(button);
    expect(onClick).not.toHaveBeenCalled();
  });
});
