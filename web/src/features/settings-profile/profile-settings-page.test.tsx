import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { clearAccountLanguages } from '../../core/i18n/i18n';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { makeUser, renderAppAt, serveSignedIn } from '../../test/render-app';

/** GET /me as the server answers it. */
const profile = (locale: string) => ({
  ...makeUser({ locale }),
  user_id: 'usr-1',
  workspace_id: 'ws-acme',
  avatar_url: null,
  persona: null,
  plate_capacity: 25,
  working_hours_start: '09:00',
  working_hours_end: '17:00',
  working_days: [1, 2, 3, 4, 5],
  first_day_of_week: 1,
  show_activity_to_team: true,
  default_session_visibility: null,
  avatar_background: null,
  statusbar_prefs: null,
  created_at: '2026-01-05T09:00:00.000Z',
});

let server: FakeServer;

describe('the profile page', { timeout: 60_000 }, () => {
  beforeAll(async () => {
    await import('./profile-settings-page');
  }, 120_000);
  beforeEach(() => {
    localStorage.clear();
    server = installFakeFetch();
    server.on('GET', '/v1/me/skills', { body: { data: [{ skill_id: 'skl_1', name: 'Terraform', category: null, level: 'working', note: null }] } });
    server.on('GET', '/v1/skills/similar', { body: { data: [] } });
  });
  afterEach(() => clearAccountLanguages());

  it('reads in Spanish for a user who chose Spanish, skills and weekdays included', async () => {
    serveSignedIn(server, { user: profile('es') });
    renderAppAt('/w/acme/settings/profile');
    expect(await screen.findByRole('heading', { level: 1, name: 'Perfil' })).toBeInTheDocument();
    expect(await screen.findByRole('button', { name: 'Guardar perfil' })).toBeInTheDocument();
    const skills = screen.getByRole('region', { name: 'Habilidades' });
    expect(await within(skills).findByRole('combobox', { name: 'Nivel: Terraform' })).toHaveTextContent('Con soltura');
    expect(within(screen.getByRole('group', { name: 'Días laborables' })).getByRole('button', { name: 'lunes' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.queryByText('Save profile')).not.toBeInTheDocument();
  });

  it('adds a skill of its own and sets its level', async () => {
    const user = userEvent.setup();
    serveSignedIn(server, { user: profile('en') });
    server.once('POST', '/v1/me/skills', { status: 201, body: { data: { skill_id: 'skl_2', name: 'Spanish', category: null, level: null, note: null } } });
    server.once('PATCH', '/v1/me/skills/skl_2', { body: { data: { skill_id: 'skl_2', name: 'Spanish', category: null, level: 'proficient', note: null } } });
    renderAppAt('/w/acme/settings/profile');
    const skills = await screen.findByRole('region', { name: 'Skills' });
    await user.type(await within(skills).findByRole('combobox', { name: 'Add a skill' }), 'Spanish{Enter}');
    await user.click(await within(skills).findByRole('combobox', { name: 'Level: Spanish' }));
    await user.click(await screen.findByRole('option', { name: 'Proficient' }));
    expect(server.requestsTo('PATCH', '/v1/me/skills/skl_2')[0]!.json).toEqual({ level: 'proficient' });
    expect(within(skills).getByRole('combobox', { name: 'Level: Spanish' })).toHaveTextContent('Proficient');
  });
});
