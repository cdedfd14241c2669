import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { SecretDialog } from './secret-dialog';

function ShownOnce({ initial }: { initial: string | string[] }) {
  const [secret, setSecret] = useState<string | string[] | null>(initial);
  return (
    <SecretDialog
      secret={secret}
      title="Token created — copy it now"
      warning="You'll see the full token only this once."
      acknowledgeLabel="I've saved it"
      onAcknowledge={() => setSecret(null)}
    />
  );
}

describe('SecretDialog', () => {
  it('copies the secret, refuses Escape, and forgets the secret only on acknowledge', async () => {
    const user = userEvent.setup();
    const writeText = vi.spyOn(navigator.clipboard, 'writeText').mockResolvedValue(undefined);
    render(<ShownOnce initial="zbr_abcdef123" />);
    expect(screen.getByText('zbr_abcdef123')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Close' })).not.toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Copy to clipboard' }));
    expect(writeText).toHaveBeenCalledWith('zbr_abcdef123');

    await user.keyboard('{Escape}');
    expect(screen.getByRole('dialog')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: "I've saved it" }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    expect(screen.queryByText('zbr_abcdef123')).not.toBeInTheDocument();
  });

  it('shows a list one item a line and copies them all', async () => {
    const user = userEvent.setup();
    const writeText = vi.spyOn(navigator.clipboard, 'writeText').mockResolvedValue(undefined);
    render(<ShownOnce initial={['aaaa-bbbb', 'cccc-dddd']} />);
    await user.click(screen.getByRole('button', { name: 'Copy to clipboard' }));
    expect(writeText).toHaveBeenCalledWith('aaaa-bbbb\ncccc-dddd');
  });
});
