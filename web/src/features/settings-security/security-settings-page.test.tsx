import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { SecuritySettingsPage } from './security-settings-page';

const HOUR = 3_600_000;
const ago = (ms: number) => new Date(Date.now() - ms).toISOString();

function serveSecurity(): FakeServer {
  const server = installFakeFetch();
  server.on('GET', '/v1/me/sessions', {
    body: {
      data: [
        { token_id: 'fam-1', device_name: 'Firefox on Linux', device_type: 'web', created_at: ago(40 * 24 * HOUR), last_used_at: ago(2 * HOUR) },
        { token_id: 'fam-2', device_name: null, device_type: 'desktop', created_at: ago(3 * 24 * HOUR), last_used_at: ago(30_000) },
      ],
    },
  });
  server.on('GET', '/v1/me/api-tokens', { body: { data: [{ token_id: 'apt-1', name: 'CI', token_prefix: 'zbt_abcdefgh', last_used_at: null }] } });
  server.on('GET', '/v1/me/mfa', { body: { data: { enabled: false } } });
  return server;
}

describe('the security page', () => {
  it('lists devices by name or type with their ages, and asks before signing one out', async () => {
    const user = userEvent.setup();
    const server = serveSecurity();
    server.on('DELETE', '/v1/me/sessions/fam-2', { status: 204 });
    render(<SecuritySettingsPage />);
    expect(await screen.findByText('Firefox on Linux')).toBeInTheDocument();
    expect(screen.getByText('Last used 2h ago · created 1mo ago')).toBeInTheDocument();
    const row = screen.getByText('desktop').closest('li')!;
    await user.click(within(row).getByRole('button', { name: 'Sign out' }));
    const dialog = screen.getByRole('dialog', { name: 'Sign out this device?' });
    expect(dialog).toHaveTextContent('This will end the "desktop" session on the next refresh.');
    await user.click(within(dialog).getByRole('button', { name: 'Sign out' }));
    await waitFor(() => expect(server.requestsTo('DELETE', '/v1/me/sessions/fam-2')).toHaveLength(1));
  });

  it('reads a never-used token as such and shows a new token once', async () => {
    const user = userEvent.setup();
    const server = serveSecurity();
    server.on('POST', '/v1/me/api-tokens', { status: 201, body: { data: { token_id: 'apt-2', name: 'Laptop', token: 'zbt_secret-value-123' } } });
    render(<SecuritySettingsPage />);
    expect(await screen.findByText(/never used/)).toHaveTextContent('zbt_abcdefgh… · never used');
    await user.click(screen.getByRole('button', { name: 'New token' }));
    await user.type(screen.getByPlaceholderText('e.g. CLI on my MacBook'), '  Laptop ');
    await user.click(screen.getByRole('button', { name: 'Create token' }));
    expect(server.requestsTo('POST', '/v1/me/api-tokens')[0]!.json).toEqual({ name: 'Laptop' });
    expect(await screen.findByText('zbt_secret-value-123')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: "I've saved it" }));
    expect(screen.queryByText('zbt_secret-value-123')).not.toBeInTheDocument();
  });

  it('keeps only digits in the code, enables Verify at six, and forgets the recovery codes once saved', async () => {
    const user = userEvent.setup();
    const server = serveSecurity();
    server.on('POST', '/v1/me/mfa/enroll/start', { body: { data: { secret: 'JBSWY3DPEHPK3PXPJBSWY3DP', otpauth_url: 'otpauth://totp/Zobrin:ada?secret=JBSWY3DPEHPK3PXPJBSWY3DP&issuer=Zobrin' } } });
    server.on('POST', '/v1/me/mfa/enroll/verify', { body: { data: { recovery_codes: ['aaaaa-bbbbb', 'ccccc-ddddd'] } } });
    render(<SecuritySettingsPage />);
    await user.click(await screen.findByRole('button', { name: 'Set up authenticator' }));
    const dialog = await screen.findByRole('dialog', { name: 'Set up two-factor authentication' });
    expect(await within(dialog).findByRole('img', { name: 'QR code for your authenticator app' })).toHaveAttribute('src', expect.stringMatching(/^data:image\/svg\+xml/));
    const field = within(dialog).getByLabelText('6-digit code from your app:');
    await user.type(field, '12ab34');
    expect(field).toHaveValue('1234');
    expect(within(dialog).getByRole('button', { name: 'Verify' })).toBeDisabled();
    await user.type(field, '56');
    await user.click(within(dialog).getByRole('button', { name: 'Verify' }));
    expect(server.requestsTo('POST', '/v1/me/mfa/enroll/verify')[0]!.json).toEqual({ code: '123456' });
    expect(await screen.findByText(/aaaaa-bbbbb/)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: "I've saved them" }));
    expect(screen.queryByText(/aaaaa-bbbbb/)).not.toBeInTheDocument();
  });
});
