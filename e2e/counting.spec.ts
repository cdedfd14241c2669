// How work is counted: time off thins capacity, a rate card prices tracked time, a team's workflow comes from a
// template, and an agent works with its own token until it is deactivated.
import type { APIRequestContext, Page } from '@playwright/test';
import { expectNoSeriousAxeViolations } from './support/axe';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import { inviteTeammate, newEmail, readEmail, signInThroughApi, type SignedInUser } from './support/server-api';
import { pastSession } from './support/work-api';

test.use({ timezoneId: 'UTC' });

const DAY = 86_400_000;
const utcDate = (ms: number) => new Date(ms).toISOString().slice(0, 10);

/** The first Monday after today (UTC), always inside the next 14 days. */
function nextMonday(): string {
  const today = Date.parse(`${utcDate(Date.now())}T00:00:00Z`);
  const weekday = new Date(today).getUTCDay();
  return utcDate(today + ((8 - weekday) % 7 || 7) * DAY);
}

async function api<T>(request: APIRequestContext, token: string, method: string, path: string, data?: unknown): Promise<{ status: number; data: T }> {
  const response = await request.fetch(path, { method, data, headers: { Authorization: `Bearer ${token}` } });
  const text = await response.text();
  return { status: response.status(), data: text ? (JSON.parse(text) as { data: T }).data : (undefined as T) };
}

/** The figure under a capacity heading ("Time off", "People"). */
const capacityFigure = (page: Page, heading: string) => page.locator('dt', { hasText: new RegExp(`^${heading}$`) }).locator('xpath=following-sibling::dd[1]');

async function openSettings(page: Page, user: SignedInUser, path: string, title: string) {
  await page.goto(`/w/${user.slug}/settings/${path}`);
  await expect(page.getByRole('heading', { level: 1, name: title })).toBeVisible();
}

test('a half day off lowers capacity in the reports', async ({ page, returningUser: user }) => {
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/reports?tab=capacity&preset=next_14d`);
  await expect(capacityFigure(page, 'Time off')).toHaveText('0h');

  await openSettings(page, user, 'time-off', 'Time off');
  await expect(page.getByText('Nothing booked.')).toBeVisible();
  await page.getByRole('button', { name: 'Book time off' }).click();
  const dialog = page.getByRole('dialog', { name: 'Book time off' });
  const monday = nextMonday();
  await dialog.getByLabel('From').fill(monday);
  await dialog.getByLabel('To (inclusive)').fill(monday);
  await dialog.getByRole('checkbox', { name: 'Half day' }).click();
  await dialog.getByLabel('Note (optional)').fill('School run');
  await dialog.getByRole('button', { name: 'Book' }).click();
  await expect(dialog).toBeHidden();
  const row = page.getByRole('row', { name: /School run/ });
  await expect(row).toContainText('Holiday');
  await expect(row).toContainText('0.5');
  await expectNoSeriousAxeViolations(page, 'the time-off page', 'main');
  await page.screenshot({ path: screenshotPath('counting-time-off') });

  await page.goto(`/w/${user.slug}/reports?tab=capacity&preset=next_14d`);
  await expect(capacityFigure(page, 'Time off')).toHaveText('4.0h');
});

test('a member-on-project rate prices the session in the reports', async ({ page, request, returningUser: user }) => {
  const project = (await api<{ project_id: string }>(request, user.accessToken, 'POST', '/v1/projects', { name: 'Harbour site' })).data;
  const start = Date.now() - 3 * 3_600_000;
  const session = await pastSession(request, user, 'Lay out the harbour page', new Date(start), new Date(start + 3_600_000));
  await api(request, user.accessToken, 'PATCH', `/v1/sessions/${session.session_id}`, { project_id: project.project_id });

  await storeSignIn(page, user);
  await openSettings(page, user, 'rate-cards', 'Rate cards');
  await expect(page.getByText('No rates set, so Reports shows hours but no money.')).toBeVisible();
  await page.getByRole('button', { name: 'New rate card' }).click();
  const dialog = page.getByRole('dialog', { name: 'New rate card' });
  await dialog.getByRole('combobox', { name: 'Applies to' }).click();
  await page.getByRole('option', { name: 'A member on one project' }).click();
  const create = dialog.getByRole('button', { name: 'Create rate card' });
  await expect(create).toBeDisabled();
  await dialog.getByRole('combobox', { name: 'Member' }).fill(user.displayName.slice(0, 6));
  await page.getByRole('option', { name: user.displayName }).click();
  await dialog.getByRole('combobox', { name: 'Project' }).fill('harb');
  await page.getByRole('option', { name: 'Harbour site' }).click();
  await dialog.getByLabel('Cost / hour').fill('62.5');
  // Back-dated a week: the session written before the card had no rate and is priced now.
  await dialog.getByLabel('In force from').fill(utcDate(Date.now() - 7 * DAY));
  await expectNoSeriousAxeViolations(page, 'the rate-card dialog', '[role="dialog"]');
  await page.screenshot({ path: screenshotPath('counting-rate-card-dialog') });
  await create.click();
  await expect(dialog).toBeHidden();
  const row = page.getByRole('row', { name: /on Harbour site/ });
  await expect(row).toContainText('$62.5');
  await expect(row).toContainText('Active');
  await expectNoSeriousAxeViolations(page, 'the rate-cards page', 'main');
  await page.screenshot({ path: screenshotPath('counting-rate-cards') });

  await page.goto(`/w/${user.slug}/reports?preset=last_7d&group_by=project`);
  await expect(page.getByRole('row', { name: /Harbour site/ })).toContainText('62.50 USD');
});

test('a team takes its workflow from a template and keeps its tasks in a valid status', async ({ page, request, returningUser: user }) => {
  const team = (await api<{ team_id: string }>(request, user.accessToken, 'POST', '/v1/teams', { name: 'Harbour crew' })).data;
  await api(request, user.accessToken, 'POST', `/v1/teams/${team.team_id}/workflow-statuses`, { name: 'Waiting', category: 'unstarted', color: '#6B7280' });
  const task = (await api<{ task_id: string; workflow_status_id: string }>(request, user.accessToken, 'POST', '/v1/tasks', { title: 'Paint the pier', team_id: team.team_id })).data;
  expect(task.workflow_status_id).toBeTruthy();

  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/teams`);
  await page.getByRole('button', { name: /Harbour crew/ }).click();
  const panel = page.getByRole('dialog', { name: 'Harbour crew' });
  await expect(panel.getByRole('heading', { name: 'Workflow Statuses (1)' })).toBeVisible();
  await panel.getByRole('button', { name: 'Templates' }).first().click();
  await page.getByRole('button', { name: /Software delivery/ }).click();
  await expect(panel.getByRole('heading', { name: 'Workflow Statuses (6)' })).toBeVisible();
  await expect(panel.getByText('default', { exact: true })).toBeVisible();
  await expectNoSeriousAxeViolations(page, 'the team panel', '[role="dialog"]');
  await page.screenshot({ path: screenshotPath('counting-team-workflows') });

  const after = (await api<{ status: string; workflow_status_id: string | null }>(request, user.accessToken, 'GET', `/v1/tasks/${task.task_id}`)).data;
  expect(after).toMatchObject({ status: 'pending', workflow_status_id: null });
});

test('an agent works with its own token until it is deactivated', async ({ page, request, returningUser: user }) => {
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await storeSignIn(page, user);
  await openSettings(page, user, 'agents', 'Agents');
  await expect(page.getByText('No agents registered yet.')).toBeVisible();
  await page.getByRole('button', { name: 'Register agent' }).click();
  const dialog = page.getByRole('dialog', { name: 'Register an agent' });
  await dialog.getByLabel('Display name').fill('Harbour CI bot');
  await expect(dialog.getByLabel('Slug')).toHaveValue('harbour-ci-bot');
  await dialog.getByRole('button', { name: 'Register & mint token' }).click();

  const minted = page.getByRole('dialog', { name: 'Token minted — copy it now' });
  const token = (await minted.getByTestId('secret-value').textContent())!.trim();
  expect(token).toMatch(/^zag_/);
  await expect(minted.getByText(`ZOBRIN_API_TOKEN=${token}`)).toBeVisible();
  await expect(minted.getByText(/claude mcp add zobrin/)).not.toContainText(token);
  await page.screenshot({ path: screenshotPath('counting-agent-token') });
  await minted.getByRole('button', { name: 'Done' }).click();
  await expect(minted).toBeHidden();

  // The agent's report-only token starts and closes its own session.
  const started = await api<{ session_id: string }>(request, token, 'POST', '/v1/sessions', { intent_text: 'Run the harbour checks' });
  expect(started.status).toBe(201);
  expect((await api(request, token, 'POST', `/v1/sessions/${started.data.session_id}/close`, {})).status).toBe(200);
  expect((await api(request, token, 'GET', '/v1/tasks')).status).toBe(403);

  await page.reload();
  const row = page.getByRole('row', { name: /Harbour CI bot/ });
  await expect(row).toContainText('harbour-ci-bot');
  await expectNoSeriousAxeViolations(page, 'the agents page', 'main');
  await page.screenshot({ path: screenshotPath('counting-agents') });
  await row.getByRole('button', { name: 'Deactivate and revoke tokens' }).click();
  await page.getByRole('dialog', { name: 'Deactivate Harbour CI bot?' }).getByRole('button', { name: 'Deactivate' }).click();
  await expect(page.getByText('Harbour CI bot deactivated')).toBeVisible();
  expect((await api(request, token, 'POST', '/v1/sessions', { intent_text: 'Sneak back in' })).status).toBe(401);
});

/** Brings a new person into the user's workspace as a member; answers their actor id and name there. */
async function addColleague(request: APIRequestContext, user: SignedInUser, name: string): Promise<{ actor_id: string; display_name: string }> {
  const email = newEmail('colleague');
  const mate = await signInThroughApi(request, email);
  await inviteTeammate(request, user.accessToken, { email, name, role: 'member' });
  const invitation = await readEmail(request, email, /invited to join/);
  await api(request, mate.accessToken, 'POST', '/v1/team/invites/accept', { token: new URL(invitation.link!).searchParams.get('token') });
  const members = (await api<{ actor_id: string; email: string; display_name: string }[]>(request, user.accessToken, 'GET', '/v1/team/members')).data;
  return members.find((member) => member.email === email)!;
}

test('an admin books leave for a colleague, sees it in a department\'s capacity and on the team page, and a required field holds a task back', async ({ page, request, returningUser: user }) => {
  // This journey walks four pages with two accessibility checks; a shared two-core machine needs more than a minute.
  test.setTimeout(180_000);
  const bea = await addColleague(request, user, 'Bea Harbour');
  const post = async <T>(path: string, body: unknown) => (await api<T>(request, user.accessToken, 'POST', path, body)).data;
  const ops = (await post<{ team_id: string }>('/v1/teams', { name: 'Harbour ops' })).team_id;
  const dock = (await post<{ team_id: string }>('/v1/teams', { name: 'Dock crew', parent_team_id: ops })).team_id;
  await post(`/v1/teams/${ops}/members`, { actor_id: user.actorId, is_lead: true });
  await post(`/v1/teams/${dock}/members`, { actor_id: bea.actor_id });
  await post(`/v1/teams/${ops}/work-types/apply-template`, { template_id: 'engineering', replace_existing: true });
  await post(`/v1/teams/${ops}/workflow-statuses/apply-template`, { template_id: 'simple', replace_existing: true });

  // Leave for the colleague, booked by the admin.
  await storeSignIn(page, user);
  await openSettings(page, user, 'time-off', 'Time off');
  await page.getByRole('button', { name: 'Book time off' }).click();
  const dialog = page.getByRole('dialog', { name: 'Book time off' });
  await dialog.getByRole('combobox', { name: 'Who' }).click();
  await page.getByRole('option', { name: bea.display_name }).click();
  const monday = nextMonday();
  await dialog.getByLabel('From').fill(monday);
  await dialog.getByLabel('To (inclusive)').fill(monday);
  await dialog.getByRole('button', { name: 'Book' }).click();
  await expect(dialog).toBeHidden();
  await page.getByRole('radio', { name: 'Everyone' }).click();
  await expect(page.getByRole('row', { name: new RegExp(bea.display_name) })).toContainText('Holiday');

  // The department's capacity counts only the people below it.
  await page.goto(`/w/${user.slug}/reports?tab=capacity&preset=next_14d&scope=team`);
  await expect(capacityFigure(page, 'People')).toHaveText('2');
  await page.getByRole('combobox', { name: 'Department' }).click();
  await page.getByRole('option', { name: 'Dock crew' }).click();
  await expect(page).toHaveURL(new RegExp(`team_id=${dock}`));
  await expect(capacityFigure(page, 'People')).toHaveText('1');
  await expect(capacityFigure(page, 'Time off')).toHaveText('8.0h');
  // The org chart shows the same choice as a tree, and choosing the top team widens the scope again.
  await page.getByRole('button', { name: 'Org chart' }).click();
  const chart = page.getByRole('region', { name: 'Org chart' });
  await expect(chart.getByRole('button', { name: /^Dock crew/, pressed: true })).toContainText('1 person');
  await expectNoSeriousAxeViolations(page, 'the capacity of a department', 'main');
  await page.screenshot({ path: screenshotPath('counting-capacity-department') });
  await chart.getByRole('navigation', { name: 'Team trail' }).getByRole('button', { name: 'Harbour ops' }).click();
  await expect(page).toHaveURL(new RegExp(`team_id=${ops}`));
  await expect(capacityFigure(page, 'People')).toHaveText('2');

  // The team's own page.
  await page.goto(`/w/${user.slug}/teams/${ops}`);
  await expect(page.getByRole('heading', { level: 1, name: 'Harbour ops' })).toBeVisible();
  await expect(page.getByRole('list', { name: 'Team members' }).getByRole('listitem')).toContainText([/Lead/]);
  await expect(capacityFigure(page, 'People')).toHaveText('2');
  await expect(page.getByRole('button', { name: /Bug/ })).toBeVisible();
  await expect(page.getByRole('region', { name: 'Sub-teams' }).getByRole('link')).toHaveText(['Dock crew']);
  // The team gets a handle and a colour.
  await page.getByRole('button', { name: 'Edit team' }).click();
  const editing = page.getByRole('dialog', { name: 'Edit team' });
  await editing.getByRole('textbox', { name: 'Handle' }).fill('harbour-ops');
  await editing.getByRole('button', { name: 'Colour #14b8a6' }).click();
  await expectNoSeriousAxeViolations(page, 'the team editor', '[role="dialog"]');
  await editing.getByRole('button', { name: 'Save' }).click();
  await expect(editing).toBeHidden();
  await expect(page.getByText('@harbour-ops')).toBeVisible();
  // Only the leads hear that a goal of the team was completed, and a task must pass through "Doing".
  await page.getByRole('combobox', { name: 'Team goal completed' }).click();
  await page.getByRole('option', { name: 'Leads only' }).click();
  await expect(page.getByRole('combobox', { name: 'Team goal completed' })).toHaveText('Leads only');
  await page.getByRole('group', { name: 'From To do' }).getByRole('checkbox', { name: 'Doing' }).click();
  await page.getByRole('group', { name: 'From Doing' }).getByRole('checkbox', { name: 'Done' }).click();
  await page.getByRole('button', { name: 'Save transitions' }).click();
  await expect(page.getByRole('button', { name: 'Save transitions' })).toBeDisabled();
  await expectNoSeriousAxeViolations(page, 'the team page', 'main');
  await page.screenshot({ path: screenshotPath('counting-team-page') });
  await page.getByRole('heading', { name: 'Notification settings' }).scrollIntoViewIfNeeded();
  await page.screenshot({ path: screenshotPath('counting-team-notices') });
  await page.getByRole('list', { name: 'Allowed moves' }).scrollIntoViewIfNeeded();
  await page.screenshot({ path: screenshotPath('counting-team-transitions') });
  const audiences = (await api<{ event_type: string; audience: string }[]>(request, user.accessToken, 'GET', `/v1/teams/${ops}/notification-preferences`)).data;
  expect(audiences.find((entry) => entry.event_type === 'team.goal_completed')?.audience).toBe('leads_only');

  // A bug needs its severity before it is created.
  await page.goto(`/w/${user.slug}/tasks`);
  await page.getByRole('button', { name: 'Create your first task' }).click();
  const form = page.getByRole('group', { name: 'New task' });
  await form.getByRole('combobox', { name: 'Team' }).click();
  await page.getByRole('option', { name: 'Harbour ops' }).click();
  await form.getByRole('combobox', { name: 'Type' }).click();
  await page.getByRole('option', { name: 'Bug' }).click();
  await form.getByRole('textbox', { name: 'Task title' }).fill('Gangway creaks');
  await form.getByRole('button', { name: 'Create' }).click();
  await expect(form.getByRole('alert')).toHaveText('Severity is required');
  await page.screenshot({ path: screenshotPath('counting-required-field') });
  await form.getByRole('combobox', { name: 'Severity' }).click();
  await page.getByRole('option', { name: 'Major' }).click();
  await form.getByRole('button', { name: 'Create' }).click();
  await expect(page.getByRole('button', { name: 'Gangway creaks' })).toBeVisible();
  const tasks = (await api<{ title: string; field_values: Record<string, string> }[]>(request, user.accessToken, 'GET', '/v1/tasks')).data;
  expect(tasks.find((task) => task.title === 'Gangway creaks')?.field_values).toEqual({ severity: 'Major' });

  // The team's task may not skip "Doing".
  const statuses = (await api<{ status_id: string; name: string }[]>(request, user.accessToken, 'GET', `/v1/teams/${ops}/workflow-statuses`)).data;
  const skipping = await post<{ task_id: string }>('/v1/tasks', { title: 'Skip ahead', team_id: ops });
  const skipped = await request.fetch(`/v1/tasks/${skipping.task_id}`, {
    method: 'PATCH', data: { workflow_status_id: statuses.find((status) => status.name === 'Done')!.status_id }, headers: { Authorization: `Bearer ${user.accessToken}` },
  });
  expect([skipped.status(), ((await skipped.json()) as { error: { message: string } }).error.message]).toEqual([409, 'A task in “To do” cannot move to “Done”. From “To do” it can move to “Doing”.']);
});
