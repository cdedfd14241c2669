// A teammate's profile opened from the members page, the plan, the connectors, the privacy and legal pages, and the owner's
// Danger Zone: deletion scheduled with the workspace URL typed and cancelled, the workspace archived and back.
import type { APIRequestContext, Page } from '@playwright/test';
import { expectNoSeriousAxeViolations } from './support/axe';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import { readEmail, teammateOf, type SignedInUser } from './support/server-api';
import { pastSession } from './support/work-api';

async function send(request: APIRequestContext, user: SignedInUser, method: 'POST' | 'PATCH', path: string, data: unknown) {
  const response = await request.fetch(`/v1${path}`, { method, data, headers: { Authorization: `Bearer ${user.accessToken}` } });
  expect(response.ok(), `${method} ${path}: ${response.status()}`).toBe(true);
}

/** The page's heading, an axe check of the main area and a screenshot to look at. */
async function checkPage(page: Page, title: string, screenshot: string): Promise<void> {
  await expect(page.getByRole('heading', { level: 1, name: title })).toBeVisible();
  await expectNoSeriousAxeViolations(page, `the ${title} page`, 'main');
  await page.screenshot({ path: screenshotPath(screenshot), fullPage: true });
}

test("an owner reads a teammate's profile with a private session masked, the plan and the policies, and uses the Danger Zone", async ({ page, request, returningUser: owner }) => {
  // Six pages, each checked with axe: longer than one page's journey, and slower beside another worker.
  test.setTimeout(150_000);
  const teammate = await teammateOf(request, owner, 'mira', 'Mira Teammate');
  const hoursAgo = (hours: number) => new Date(Date.now() - hours * 3_600_000);
  await pastSession(request, teammate, 'Write the launch notes', hoursAgo(2), hoursAgo(1.5));
  const secret = await pastSession(request, teammate, 'Salary review', hoursAgo(3), hoursAgo(2.5));
  await send(request, teammate, 'PATCH', `/sessions/${secret.session_id}`, { visibility: 'busy' });

  // From the members page to the teammate's profile: their day, and their sessions with the private one masked.
  await storeSignIn(page, owner);
  await page.goto(`/w/${owner.slug}/settings/members`);
  await page.getByRole('link', { name: teammate.displayName }).click();
  await expect(page).toHaveURL(`/w/${owner.slug}/members/${teammate.actorId}`);
  await expect(page.getByRole('region', { name: "Today's day" })).toBeVisible();
  const sessions = page.getByRole('region', { name: 'Recent sessions (last 30 days)' });
  await expect(sessions.getByRole('link', { name: 'Write the launch notes' })).toBeVisible();
  await expect(sessions.getByRole('listitem').filter({ hasText: 'Busy' })).toHaveCount(1);
  await expect(page.getByText('Salary review')).toHaveCount(0);
  await checkPage(page, teammate.displayName, 'catalogue-member-profile');

  await page.goto(`/w/${owner.slug}/settings/plan`);
  await expect(page.getByRole('region', { name: 'Current plan' })).toContainText('2 of');
  await checkPage(page, 'Plan & billing', 'catalogue-plan');

  // No source has credentials on this server: each says so, with nothing to press.
  await page.goto(`/w/${owner.slug}/settings/connectors`);
  for (const source of ['GitHub', 'Google Calendar', 'Jira', 'Outlook Calendar']) {
    await expect(page.getByRole('region', { name: source })).toContainText('Not available');
  }
  await checkPage(page, 'Connectors', 'catalogue-connectors');

  await page.goto(`/w/${owner.slug}/settings/privacy`);
  await expect(page.getByRole('link', { name: 'Request an export' })).toHaveAttribute('href', /^mailto:privacy@[^?]+\?subject=Data%20export%20request/);
  await checkPage(page, 'Privacy & data', 'catalogue-privacy');
  await page.goto(`/w/${owner.slug}/settings/legal`);
  await expect(page.getByRole('link', { name: 'Data Processing Addendum' })).toBeVisible();
  await checkPage(page, 'Legal & trust', 'catalogue-legal');

  // Deletion: only the typed workspace URL confirms it; the owner is e-mailed; then it is cancelled.
  await page.goto(`/w/${owner.slug}/settings/danger`);
  await page.getByRole('button', { name: 'Schedule deletion…' }).click();
  const dialog = page.getByRole('dialog', { name: 'Schedule deletion' });
  await expect(dialog.getByRole('button', { name: 'Schedule deletion' })).toBeDisabled();
  await dialog.getByRole('textbox', { name: 'Workspace URL' }).fill(owner.slug);
  await expectNoSeriousAxeViolations(page, 'the schedule-deletion dialog', '[role="dialog"]');
  await dialog.getByRole('button', { name: 'Schedule deletion' }).click();
  await expect(page.getByText(/^Scheduled for deletion on/)).toBeVisible();
  expect((await readEmail(request, owner.email, /is scheduled for deletion$/)).text).toContain('Settings → Danger Zone');
  await page.getByRole('button', { name: 'Cancel deletion' }).click();
  await expect(page.getByRole('button', { name: 'Schedule deletion…' })).toBeVisible();

  // Archiving makes the workspace read-only until it is unarchived.
  await page.getByRole('button', { name: 'Archive workspace' }).click();
  await page.getByRole('dialog', { name: 'Archive this workspace?' }).getByRole('button', { name: 'Archive' }).click();
  await expect(page.getByText(/^Workspace archived on/)).toBeVisible();
  await checkPage(page, 'Danger Zone', 'catalogue-danger-archived');
  const refused = await request.post('/v1/plate', { headers: { Authorization: `Bearer ${teammate.accessToken}` }, data: { entity_type: 'note', title: 'While archived' } });
  expect(refused.status()).toBe(409);
  await page.getByRole('button', { name: 'Unarchive workspace' }).click();
  await expect(page.getByRole('button', { name: 'Archive workspace' })).toBeVisible();
});
