// Settings a team needs on day one: the workspace's name and address, working hours and skills, two-factor
// sign-in, API tokens and the audit log that records all of it.
import { generateSync } from 'otplib';
import type { Page } from '@playwright/test';
import { AppLayout } from './pages/app-layout';
import { SignInPage } from './pages/sign-in-page';
import { expectNoSeriousAxeViolations } from './support/axe';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import { readSignInCode } from './support/server-api';

/** A settings page's heading, an axe check of the page and a screenshot to look at. */
async function checkSettingsPage(page: Page, title: string, screenshot: string): Promise<void> {
  await expect(page.getByRole('heading', { level: 1, name: title })).toBeVisible();
  await expectNoSeriousAxeViolations(page, `the ${title} settings page`, 'main');
  await page.screenshot({ path: screenshotPath(screenshot), fullPage: true });
}

/** The authenticator's code for the time step `stepsAhead` from now (the server takes one step either side). */
const totp = (secret: string, stepsAhead = 0) => generateSync({ secret, epoch: Math.floor(Date.now() / 1000) + stepsAhead * 30 });

test('an owner renames the workspace, sets working hours and skills, turns on two-factor, uses and revokes an API token, and reads it all in the audit log', async ({ page, request, returningUser: owner }) => {
  // Six settings pages, each checked with axe: longer than one page's journey.
  test.setTimeout(180_000);
  const newSlug = `moved-${owner.slug}`.slice(0, 60);
  await storeSignIn(page, owner);

  // Workspace: a new name and address; the page moves to the new address, keeping its query and fragment.
  await page.goto(`/w/${owner.slug}/settings/workspace?from=e2e#name`);
  await page.getByRole('textbox', { name: 'Workspace name' }).fill('Harbour Studio');
  const slugField = page.getByRole('textbox', { name: 'Workspace URL' });
  await slugField.fill('help');
  await page.getByRole('button', { name: 'Save workspace' }).click();
  await expect(page.getByText('This URL is reserved')).toBeVisible();
  await slugField.fill(newSlug);
  await page.getByRole('button', { name: 'Save workspace' }).click();
  await expect(page).toHaveURL(`/w/${newSlug}/settings/workspace?from=e2e#name`);
  await expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();
  await checkSettingsPage(page, 'Workspace', 'settings-workspace');

  // The old address still works: it follows the workspace to its new one.
  await page.goto(`/w/${owner.slug}/settings/profile`);
  await expect(page).toHaveURL(`/w/${newSlug}/settings/profile`);

  // Profile: working hours from 6:00 to 23:00 (the section is open: the account starts with 9 to 5) ...
  await expect(page.getByRole('button', { name: 'Working hours' })).toHaveAttribute('aria-expanded', 'true');
  await page.getByLabel('Start time').fill('06:00');
  await page.getByLabel('End time').fill('23:00');
  await page.getByRole('button', { name: 'Save profile' }).click();
  await expect(page.getByRole('status').filter({ hasText: 'Saved' })).toBeVisible();
  // ... and skills, one with a self-declared level.
  const skills = page.getByRole('region', { name: 'Skills' });
  const addSkill = skills.getByRole('combobox', { name: 'Add a skill' });
  await addSkill.fill('Terraform');
  await addSkill.press('Enter');
  await skills.getByRole('combobox', { name: 'Level: Terraform' }).click();
  await page.getByRole('option', { name: 'Proficient' }).click();
  await expect(skills.getByRole('combobox', { name: 'Level: Terraform' })).toHaveText('Proficient');
  await addSkill.fill('PCI DSS');
  await addSkill.press('Enter');
  await expect(skills.getByRole('button', { name: 'Remove PCI DSS' })).toBeVisible();
  await checkSettingsPage(page, 'Profile', 'settings-profile');

  // Today's day strip follows: its axis starts at 6am and marks 11pm as the end of the working day.
  await page.goto(`/w/${newSlug}`);
  const axis = page.locator('.day-strip__axis .day-strip__label');
  await expect(axis.first()).toHaveText('6am');
  await expect(axis.filter({ hasText: /^11pm$/ }).first()).toBeAttached();

  // The workspace's skill vocabulary lists both, with who knows them.
  await page.goto(`/w/${newSlug}/settings/skills`);
  const vocabulary = page.getByRole('region', { name: 'Vocabulary' });
  await expect(vocabulary.getByRole('listitem').filter({ hasText: 'Terraform' })).toContainText('1 person · 0 needs');
  await expect(vocabulary.getByRole('listitem').filter({ hasText: 'PCI DSS' })).toBeVisible();
  await checkSettingsPage(page, 'Skills', 'settings-skills');

  // Two-factor: enrol with a code computed here from the secret the page shows.
  await page.goto(`/w/${newSlug}/settings/security`);
  await page.getByRole('button', { name: 'Set up authenticator' }).click();
  const enrol = page.getByRole('dialog', { name: 'Set up two-factor authentication' });
  await expect(enrol.getByRole('img', { name: 'QR code for your authenticator app' })).toBeVisible();
  const secret = (await enrol.getByTestId('mfa-secret').textContent())!.trim();
  await enrol.getByRole('textbox', { name: '6-digit code from your app:' }).fill(totp(secret));
  await enrol.getByRole('button', { name: 'Verify' }).click();
  const recovery = page.getByRole('dialog', { name: 'Save your recovery codes' });
  await expect(recovery.getByTestId('secret-value')).toContainText(/[a-z0-9]{5}-[a-z0-9]{5}/);
  await recovery.getByRole('button', { name: "I've saved them" }).click();
  await expect(page.getByText('Enabled', { exact: true })).toBeVisible();

  // An API token: shown once, usable as a bearer token, refused at once after revoking.
  await page.getByRole('button', { name: 'New token' }).click();
  await page.getByPlaceholder('e.g. CLI on my MacBook').fill('Deploy script');
  await page.getByRole('button', { name: 'Create token' }).click();
  const shown = page.getByRole('dialog', { name: 'Token created — copy it now' });
  const apiToken = (await shown.getByTestId('secret-value').textContent())!.trim();
  await shown.getByRole('button', { name: "I've saved it" }).click();
  const asScript = { headers: { Authorization: `Bearer ${apiToken}` } };
  expect((await request.get('/v1/me', asScript)).status()).toBe(200);
  await expect(page.getByText(/· last used|· never used/)).toBeVisible();
  await checkSettingsPage(page, 'Security', 'settings-security');
  await page.getByRole('button', { name: 'Revoke' }).click();
  await page.getByRole('dialog', { name: 'Revoke this token?' }).getByRole('button', { name: 'Revoke' }).click();
  await expect(page.getByText('No API tokens yet.')).toBeVisible();
  expect((await request.get('/v1/me', asScript)).status()).toBe(401);

  await page.goto(`/w/${newSlug}/settings/members`);
  await checkSettingsPage(page, 'Team', 'settings-members');

  // The audit log tells the story, newest first.
  await page.goto(`/w/${newSlug}/settings/audit-log`);
  const events = page.getByRole('main').getByRole('listitem');
  await expect(events.filter({ hasText: 'revoked api_token' })).toBeVisible();
  await expect(events.filter({ hasText: 'created api_token' })).toBeVisible();
  await expect(events.filter({ hasText: 'enabled mfa' })).toBeVisible();
  const rename = events.filter({ hasText: 'updated workspace' });
  await rename.getByRole('button', { name: 'Show details' }).click();
  await expect(rename).toContainText('Harbour Studio');
  await checkSettingsPage(page, 'Audit log', 'settings-audit-log');

  // Signing in again now takes the authenticator's code after the e-mailed one.
  await new AppLayout(page).signOut();
  const signIn = new SignInPage(page);
  await signIn.requestCode(owner.email);
  await signIn.logIn(await readSignInCode(request, owner.email));
  await expect(page.getByRole('heading', { name: 'Two-factor authentication' })).toBeVisible();
  await page.screenshot({ path: screenshotPath('sign-in-second-step') });
  // The enrolment used this time step; the next one is within the server's window and not a replay.
  await page.getByRole('textbox', { name: 'Authentication code' }).fill(totp(secret, 1));
  await page.getByRole('button', { name: 'Verify' }).click();
  await expect(page).toHaveURL(new RegExp(`/w/${newSlug}(/|$)`));
});

