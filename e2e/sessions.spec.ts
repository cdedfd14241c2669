// A work session from the main window: started, paused, resumed and stopped with its details saved, while a
// second tab of the same browser follows every change through the cross-tab bus.
import type { APIRequestContext, Locator, Page } from '@playwright/test';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import type { SignedInUser } from './support/server-api';

/** The session bar of the signed-in layout. */
class SessionBarModel {
  readonly bar: Locator;
  readonly pauseButton: Locator;
  readonly resumeButton: Locator;
  readonly stopButton: Locator;
  readonly elapsed: Locator;

  constructor(readonly page: Page) {
    this.bar = page.getByRole('region', { name: 'Current session' });
    this.pauseButton = this.bar.getByRole('button', { name: 'Pause session' });
    this.resumeButton = this.bar.getByRole('button', { name: 'Resume session' });
    this.stopButton = this.bar.getByRole('button', { name: 'Stop session' });
    this.elapsed = this.bar.getByLabel('Elapsed time');
  }

  async expectRunning(intent: string): Promise<void> {
    await expect(this.bar).toContainText(intent);
    await expect(this.pauseButton).toBeVisible();
    await expect(this.bar.getByText('Paused', { exact: true })).toHaveCount(0);
  }

  async expectPaused(intent: string): Promise<void> {
    await expect(this.bar).toContainText(intent);
    await expect(this.bar.getByText('Paused', { exact: true })).toBeVisible();
    await expect(this.resumeButton).toBeVisible();
  }
}

/** The dialog that closes a session and records what was accomplished. */
class StopDialogModel {
  readonly dialog: Locator;

  constructor(readonly page: Page) {
    this.dialog = page.getByRole('dialog', { name: 'Session closed' });
  }

  async saveDetails(details: { note: string; tags: string; estimateMin: number }): Promise<void> {
    await expect(this.dialog).toBeVisible();
    await this.dialog.getByPlaceholder('What did you accomplish?').fill(details.note);
    await this.dialog.getByLabel('Tags (comma-separated)').fill(details.tags);
    await this.dialog.getByLabel('Estimated time (min)').fill(String(details.estimateMin));
    await this.dialog.getByLabel('Operational & support').check();
    await this.dialog.getByRole('button', { name: 'Save details' }).click();
    await expect(this.dialog).toBeHidden();
  }
}

interface ServerSession {
  session_id: string;
  intent_text: string;
  state: string;
  closing_note: string | null;
  user_tags: string[];
  estimated_duration_min: number | null;
  pauses: Array<{ resumed_at: string | null }>;
}

async function serverSessions(request: APIRequestContext, user: SignedInUser, state: string): Promise<ServerSession[]> {
  const response = await request.get(`/v1/sessions?state=${state}&limit=5`, { headers: { Authorization: `Bearer ${user.accessToken}` } });
  expect(response.ok()).toBe(true);
  return ((await response.json()) as { data: ServerSession[] }).data;
}

test('a session started, paused, resumed and stopped in one tab is followed by another', async ({ browser, request, returningUser }) => {
  const intent = 'Outline the quarterly report';
  const context = await browser.newContext();
  const main = await context.newPage();
  const other = await context.newPage();
  await storeSignIn(main, returningUser);
  const home = `/w/${returningUser.slug}`;

  // The second tab is open on the workspace with no session yet.
  await other.goto(home);
  const otherBar = new SessionBarModel(other);
  await expect(other.getByRole('main')).toBeVisible();
  await expect(otherBar.bar).toHaveCount(0);

  // Sign-in hands an intent over to the main window, which starts it as a session.
  await main.evaluate((text) => sessionStorage.setItem('zobrin_pending_intent', text), intent);
  await main.goto(home);
  const mainBar = new SessionBarModel(main);
  await mainBar.expectRunning(intent);
  await expect(mainBar.elapsed).toHaveText(/^00:00:0\d$/);
  await otherBar.expectRunning(intent);
  const [running] = await serverSessions(request, returningUser, 'active');
  expect(running.intent_text).toBe(intent);

  await mainBar.pauseButton.click();
  await mainBar.expectPaused(intent);
  await otherBar.expectPaused(intent);
  expect((await serverSessions(request, returningUser, 'paused')).map((s) => s.session_id)).toEqual([running.session_id]);

  await mainBar.resumeButton.click();
  await mainBar.expectRunning(intent);
  await otherBar.expectRunning(intent);
  await main.screenshot({ path: screenshotPath('sessions-running') });

  await mainBar.stopButton.click();
  await expect(main).toHaveURL(new RegExp(`[?&]close=${running.session_id}`));
  const stopDialog = new StopDialogModel(main);
  await expect(stopDialog.dialog).toBeVisible();
  await main.screenshot({ path: screenshotPath('sessions-stop-dialog') });
  await expect(otherBar.bar).toHaveCount(0);
  await stopDialog.saveDetails({ note: 'Drafted sections one and two', tags: 'writing, q2', estimateMin: 90 });
  await expect(main).not.toHaveURL(/close=/);
  await expect(mainBar.bar).toHaveCount(0);

  const response = await request.get(`/v1/sessions/${running.session_id}`, { headers: { Authorization: `Bearer ${returningUser.accessToken}` } });
  const closed = ((await response.json()) as { data: ServerSession }).data;
  expect(closed).toMatchObject({
    state: 'closed',
    closing_note: 'Drafted sections one and two',
    user_tags: ['writing', 'q2'],
    estimated_duration_min: 90,
  });
  expect(closed.pauses).toHaveLength(1);
  expect(closed.pauses[0].resumed_at).not.toBeNull();
  await context.close();
});

test('the quick page starts and stops a session that the main window follows', async ({ browser, request, returningUser }) => {
  const context = await browser.newContext();
  const main = await context.newPage();
  const quick = await context.newPage();
  await storeSignIn(main, returningUser);
  await main.goto(`/w/${returningUser.slug}`);
  const mainBar = new SessionBarModel(main);
  await expect(main.getByRole('main')).toBeVisible();
  await expect(mainBar.bar).toHaveCount(0);

  // The panel's window is 620 pixels wide.
  await quick.setViewportSize({ width: 620, height: 320 });
  await quick.goto('/quick');
  await quick.getByRole('tab', { name: 'Start session' }).click();
  const field = quick.getByPlaceholder('Search your plate and tasks, or type what you’re working on…');
  await field.fill('Review the budget');
  await expect(quick.getByRole('option', { name: /Review the budget/ })).toHaveAttribute('aria-selected', 'true');
  await quick.screenshot({ path: screenshotPath('sessions-quick-start') });
  await field.press('Enter');
  await mainBar.expectRunning('Review the budget');
  const [running] = await serverSessions(request, returningUser, 'active');
  expect(running.intent_text).toBe('Review the budget');

  await quick.getByRole('tab', { name: 'Stop session' }).click();
  const note = quick.getByPlaceholder('Closing note (optional)');
  await note.fill('Numbers checked');
  await note.press('Enter');
  await expect(mainBar.bar).toHaveCount(0);
  // The main window may follow the close before the panel's stop call has finished writing its note.
  await expect.poll(async () => {
    const response = await request.get(`/v1/sessions/${running.session_id}`, { headers: { Authorization: `Bearer ${returningUser.accessToken}` } });
    return ((await response.json()) as { data: ServerSession }).data;
  }).toMatchObject({ state: 'closed', closing_note: 'Numbers checked' });
  await context.close();
});
