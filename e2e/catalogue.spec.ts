// The catalogue pages: a tag created and listed, a client created, edited, linked to a project and deactivated,
// and a teammate's @mention in a comment found on Mentions and opened where it was written. The operator console
// registers a passkey on a virtual authenticator, signs in with it and lists the server's workspaces.
import type { APIRequestContext } from '@playwright/test';
import { expectNoSeriousAxeViolations } from './support/axe';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import { signInThroughApi, teammateOf, type SignedInUser } from './support/server-api';

/** The one operator the e2e server lists in ZOBRIN_SERVER_OPERATOR_EMAILS (playwright.config.ts). */
const OPERATOR_EMAIL = 'console.operator@example.test';

test.describe.configure({ timeout: 120_000 });

async function api(request: APIRequestContext, user: SignedInUser, method: 'post' | 'patch', url: string, data: unknown) {
  const response = await request[method](`/v1${url}`, { headers: { Authorization: `Bearer ${user.accessToken}` }, data });
  expect(response.ok(), `${method} ${url}: ${response.status()}`).toBe(true);
  return ((await response.json()) as { data: any }).data;
}

test('tags, clients and mentions are kept and found on their pages', async ({ page, request, returningUser: owner }) => {
  const teammate = await teammateOf(request, owner, 'kai', 'Kai Colleague');
  const task = await api(request, owner, 'post', '/tasks', { title: 'Fix the login page' });
  const project = await api(request, owner, 'post', '/projects', { name: 'Storefront' });
  await api(request, teammate, 'post', '/comments', {
    entity_type: 'task', entity_id: task.task_id, content: `@${owner.displayName.replace(/\s+/g, '_')} could you review the error texts?`,
  });
  await storeSignIn(page, owner);

  // Tags: created before any session uses it, listed with its use.
  await page.goto(`/w/${owner.slug}/tags`);
  await expect(page.getByRole('heading', { name: 'No tags yet' })).toBeVisible();
  await page.getByRole('textbox', { name: 'New tag' }).fill('#design-review');
  await page.getByRole('button', { name: 'Create tag' }).click();
  const tags = page.getByRole('list', { name: 'Tags' });
  await expect(tags.getByRole('listitem')).toHaveText(['#design-reviewNot used yetDelete']);
  await page.screenshot({ path: screenshotPath('catalogue-tags'), fullPage: true });
  await expectNoSeriousAxeViolations(page, 'the tags page', '.work-page');

  // Clients: created, edited in the side sheet, linked to a project, deactivated.
  await page.goto(`/w/${owner.slug}/clients`);
  await expect(page.getByText('Who the work is for.')).toBeVisible();
  await page.getByRole('button', { name: 'New client' }).first().click();
  const create = page.getByRole('dialog', { name: 'New client' });
  await create.getByRole('textbox', { name: 'Name' }).fill('Acme Corp');
  await create.getByRole('button', { name: 'Create client' }).click();
  const sheet = page.getByRole('dialog', { name: 'Acme Corp' });
  await expect(sheet.getByText(/No projects yet/)).toBeVisible();
  await sheet.getByRole('textbox', { name: 'Contact' }).fill('Rosa Díaz');
  await sheet.getByRole('textbox', { name: 'E-mail' }).fill('rosa@acme.test');
  await sheet.getByRole('textbox', { name: 'Web site' }).fill('acme.test');
  await sheet.getByRole('button', { name: 'Save changes' }).click();
  await expect(sheet.getByRole('textbox', { name: 'Web site' })).toHaveValue('https://acme.test/');
  await expectNoSeriousAxeViolations(page, 'the client sheet', '[role="dialog"]');

  const clientId = /\/clients\/([^/?]+)/.exec(page.url())![1]!;
  await api(request, owner, 'patch', `/projects/${project.project_id}`, { client_id: clientId });
  await page.reload();
  await expect(sheet.getByRole('link', { name: 'Storefront' })).toBeVisible();
  await page.screenshot({ path: screenshotPath('catalogue-client'), fullPage: true });
  await sheet.getByRole('button', { name: 'Deactivate' }).click();
  await expect(sheet.getByRole('button', { name: 'Reactivate' })).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('heading', { name: 'No active clients' })).toBeVisible();
  await page.getByRole('radio', { name: 'Inactive' }).click();
  await expect(page.getByRole('list', { name: 'Clients' })).toContainText('Acme CorpRosa Díaz · rosa@acme.testInactive1 project');
  await expectNoSeriousAxeViolations(page, 'the clients page', '.work-page');

  // Mentions: the teammate's comment, opened on the task it was written on.
  await page.goto(`/w/${owner.slug}/mentions`);
  const mention = page.getByRole('link', { name: /mentioned you on the task “Fix the login page”/ });
  await expect(mention).toContainText(teammate.displayName);
  await expect(page.getByRole('radio', { name: 'Unread (1)' })).toBeVisible();
  await page.screenshot({ path: screenshotPath('catalogue-mentions'), fullPage: true });
  await expectNoSeriousAxeViolations(page, 'the mentions page', '.work-page');
  await mention.click();
  await expect(page).toHaveURL(new RegExp(`/tasks/${task.task_id}$`));
  await expect(page.getByText('could you review the error texts?')).toBeVisible();
  await page.goBack();
  await expect(page.getByRole('button', { name: 'Mark unread' })).toBeVisible();
});

test('the operator console signs in with a passkey and lists the workspaces', async ({ page, request }) => {
  const operator = await signInThroughApi(request, OPERATOR_EMAIL);
  await storeSignIn(page, operator);
  // A platform authenticator in the browser itself, which answers the passkey ceremonies without a person.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('WebAuthn.enable');
  await cdp.send('WebAuthn.addVirtualAuthenticator', {
    options: { protocol: 'ctap2', transport: 'internal', hasResidentKey: true, hasUserVerification: true, isUserVerified: true, automaticPresenceSimulation: true },
  });

  await page.goto('/admin/login');
  await page.getByRole('textbox', { name: 'Device label' }).fill('Journey laptop');
  await page.getByRole('button', { name: 'Register passkey' }).click();
  await expect(page.getByText('Passkey registered. Sign in with it to open the console.')).toBeVisible();
  await expectNoSeriousAxeViolations(page, 'the operator sign-in', '.admin-login');
  await page.getByRole('button', { name: 'Sign in with passkey' }).click();

  await expect(page.getByRole('heading', { name: 'System Overview' })).toBeVisible();
  await expect(page.getByText('Passkey registered', { exact: true })).toBeVisible();
  await page.screenshot({ path: screenshotPath('operator-console-overview'), fullPage: true });
  await expectNoSeriousAxeViolations(page, 'the operator overview', '.admin-layout');

  await page.getByRole('navigation', { name: 'Operator console' }).getByRole('link', { name: 'Workspaces' }).click();
  await expect(page.getByRole('row', { name: new RegExp(`/w/${operator.slug}`) })).toContainText(operator.workspaceName);
  await page.screenshot({ path: screenshotPath('operator-console-workspaces'), fullPage: true });
  await expectNoSeriousAxeViolations(page, 'the operator workspaces list', '.admin-layout');
});
