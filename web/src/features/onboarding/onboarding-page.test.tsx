import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { installFakeFetch } from '../../test/fake-fetch';
import { currentAddress, makeWorkspace, renderAppAt, serveSignedIn } from '../../test/render-app';

describe('OnboardingPage', { timeout: 20_000 }, () => {
  it('skipping set-up completes the finishing step and lands in the workspace', async () => {
    const server = installFakeFetch();
    serveSignedIn(server, { workspace: makeWorkspace({ onboarding_state: { completed_steps: [] } }) });
    server.on('POST', '/v1/onboarding/steps/choose_intent/complete', () => {
      // From now on the workspace reads as set up.
      server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace() } });
      return { body: { data: { completed_steps: ['choose_intent'], dismissed: false } } };
    });

    renderAppAt('/w/acme/goals');
    await userEvent.click(await screen.findByRole('button', { name: 'Just exploring — skip setup' }));

    await waitFor(() => expect(currentAddress()).toBe('/w/acme'));
    expect(server.requestsTo('POST', '/v1/onboarding/steps/choose_intent/complete')).toHaveLength(1);
  });

  it('stays on the page when the server refuses', async () => {
    const server = installFakeFetch();
    serveSignedIn(server, { workspace: makeWorkspace({ onboarding_state: { completed_steps: [] } }) });
    server.on('POST', '/v1/onboarding/steps/choose_intent/complete', {
      status: 403,
      body: { error: { code: 'FORBIDDEN', message: 'Only members of this workspace can do that' } },
    });

    renderAppAt('/onboarding');
    const skip = await screen.findByRole('button', { name: 'Just exploring — skip setup' });
    await userEvent.click(skip);

    expect(await screen.findByText('Only members of this workspace can do that')).toBeInTheDocument();
    expect(currentAddress()).toBe('/onboarding');
    expect(skip).toBeEnabled();
  });
});
