import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it } from 'vitest';
import { type FakeServer, installFakeFetch } from '../../test/fake-fetch';
import { currentAddress, makeWorkspace, renderAppAt, serveSignedIn } from '../../test/render-app';
import { DRAFT_KEY, STARTER_NOTES } from './onboarding-steps';

/** A signed-in user of a workspace that has completed no onboarding step, with every wizard call answered. */
function serveNewWorkspace(): FakeServer {
  const server = installFakeFetch();
  serveSignedIn(server, { workspace: makeWorkspace({ onboarding_state: { completed_steps: [] } }) });
  server.on('PATCH', '/v1/me', { body: { data: {} } });
  server.on('PATCH', '/v1/workspaces/me/settings', { body: { data: {} } });
  server.on('POST', '/v1/workspaces/setup', { status: 201, body: { data: {} } });
  server.on('POST', '/v1/goals', { status: 201, body: { data: { goal_id: 'gol_1', title: 'Learn Zobrin' } } });
  let note = 0;
  server.on('POST', '/v1/plate', () => ({ status: 201, body: { data: { plate_item_id: `pli_${(note += 1)}` } } }));
  server.on('PATCH', '/v1/plate/pli_1', { body: { data: {} } });
  for (const step of ['create_goal', 'create_project', 'invite_teammate', 'connect_source']) {
    server.on('POST', `/v1/onboarding/steps/${step}/complete`, { body: { data: {} } });
  }
  server.on('POST', '/v1/onboarding/steps/choose_intent/complete', () => {
    server.on('GET', '/v1/workspaces/me', { body: { data: makeWorkspace() } });
    return { body: { data: { completed_steps: ['choose_intent'], dismissed: false } } };
  });
  return server;
}

describe('OnboardingPage', { timeout: 30_000 }, () => {
  beforeEach(() => localStorage.clear());

  it('walks a personal user through goal and sources, seeds Learn Zobrin with three notes and lands home', async () => {
    const server = serveNewWorkspace();
    renderAppAt('/onboarding');

    expect(await screen.findByText('1/3')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('radio', { name: /Personal/ }));
    await userEvent.click(screen.getByRole('button', { name: 'Continue' }));

    await userEvent.type(await screen.findByRole('textbox', { name: 'Goal' }), 'Ship the beta{Enter}');
    await userEvent.click(await screen.findByRole('button', { name: "I'll do it later" }));

    await waitFor(() => expect(currentAddress()).toBe('/w/acme'));
    expect(server.requestsTo('POST', '/v1/workspaces/setup')[0]!.json).toEqual({ intent: 'personal', goal_title: 'Ship the beta' });
    expect(server.requestsTo('POST', '/v1/goals')[0]!.json).toEqual({ title: 'Learn Zobrin' });
    expect(server.requestsTo('POST', '/v1/plate').map((request) => (request.json as { title: string; goal_id: string }).title)).toEqual(STARTER_NOTES);
    expect(server.requestsTo('PATCH', '/v1/plate/pli_1')[0]!.json).toEqual({ weight_min: 25 });
    expect(server.requestsTo('POST', '/v1/onboarding/steps/create_goal/complete')).toHaveLength(1);
    expect(localStorage.getItem(DRAFT_KEY)).toBeNull();
  });

  it('sets up only once per page life when the user goes back and continues again', async () => {
    const server = serveNewWorkspace();
    renderAppAt('/onboarding');
    await userEvent.click(await screen.findByRole('radio', { name: /Team/ }));
    await userEvent.click(screen.getByRole('button', { name: 'Continue' }));
    await userEvent.type(await screen.findByRole('textbox', { name: 'Project name' }), 'Atlas');
    await userEvent.type(screen.getByRole('textbox', { name: /Invite emails/ }), 'a@x.io, ,b@x.io');
    await userEvent.click(screen.getByRole('button', { name: 'Continue' }));

    await userEvent.click(await screen.findByRole('button', { name: 'Back' }));
    await userEvent.click(await screen.findByRole('button', { name: 'Continue' }));
    expect(await screen.findByText('Let Zobrin fill in your day automatically')).toBeInTheDocument();

    expect(server.requestsTo('POST', '/v1/workspaces/setup')).toHaveLength(1);
    expect(server.requestsTo('POST', '/v1/workspaces/setup')[0]!.json).toEqual({ intent: 'team', project_name: 'Atlas', invite_emails: ['a@x.io', 'b@x.io'] });
    expect(server.requestsTo('POST', '/v1/onboarding/steps/invite_teammate/complete')).toHaveLength(1);
  });

  it('returns to the entity step with the typed answers after a reload', async () => {
    serveNewWorkspace();
    localStorage.setItem(DRAFT_KEY, JSON.stringify({ stepId: 'entity', intent: 'freelance', clientName: 'Acme', projectName: 'Site', savedAt: Date.now() }));
    renderAppAt('/onboarding');
    expect(await screen.findByRole('textbox', { name: 'Client name' })).toHaveValue('Acme');
    expect(screen.getByRole('textbox', { name: 'Project name' })).toHaveValue('Site');
    expect(screen.getByText('2/3')).toBeInTheDocument();
  });

  it('skipping set-up completes the finishing step and lands in the workspace', async () => {
    const server = serveNewWorkspace();
    renderAppAt('/w/acme/goals');
    await userEvent.click(await screen.findByRole('button', { name: 'Just exploring — skip setup' }));
    await waitFor(() => expect(currentAddress()).toBe('/w/acme'));
    expect(server.requestsTo('POST', '/v1/onboarding/steps/choose_intent/complete')).toHaveLength(1);
  });

  it('keeps a failed set-up on the entity step', async () => {
    const server = serveNewWorkspace();
    server.on('POST', '/v1/workspaces/setup', { status: 400, body: { error: { code: 'BAD_REQUEST', message: 'Goal title is required' } } });
    renderAppAt('/onboarding');
    await userEvent.click(await screen.findByRole('radio', { name: /Personal/ }));
    await userEvent.click(screen.getByRole('button', { name: 'Continue' }));
    await userEvent.type(await screen.findByRole('textbox', { name: 'Goal' }), 'x{Enter}');
    expect(await screen.findByText('Goal title is required')).toBeInTheDocument();
    expect(screen.getByText('Create your first goal')).toBeInTheDocument();
  });
});
