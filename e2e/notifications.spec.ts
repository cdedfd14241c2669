// Reminders and notifications: a reminder set from the session header, one that falls due and arrives through
// the notification stream in two tabs at once (toast, blinking tab icon, the same badge), the list, the
// reminders page and the notification settings.
import type { Locator, Page } from '@playwright/test';
import { expectNoSeriousAxeViolations } from './support/axe';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import { remindAbout, startSession } from './support/work-api';

// Two browsers share two cores with the server and other suites: these journeys get more room than the default.
test.describe.configure({ timeout: 180_000 });

/** The header bell with its unread badge, and the notification list it opens. */
class NotificationBellModel {
  readonly sheet: Locator;

  constructor(readonly page: Page) {
    this.sheet = page.getByRole('dialog', { name: 'Notifications' });
  }

  bell(unread: number): Locator {
    return this.page.getByRole('button', { name: unread > 0 ? `Notifications, ${unread} unread` : 'Notifications', exact: true });
  }

  async open(unread: number): Promise<void> {
    await this.bell(unread).click();
    await expect(this.sheet).toBeVisible();
  }
}

test('a reminder set from the header, and one that falls due, reach both tabs through the stream', async ({ browser, request, returningUser }) => {
  const context = await browser.newContext();
  // The user is in another window: the tab icon blinks only when the page does not have focus.
  // Every tab icon the page shows is recorded, so a blink is seen however short it was.
  await context.addInitScript(() => {
    Document.prototype.hasFocus = () => false;
    const shown: string[] = [];
    (window as unknown as { shownIcons: string[] }).shownIcons = shown;
    new MutationObserver(() => {
      const href = document.querySelector('link[rel~="icon"]')?.getAttribute('href');
      if (href && shown.at(-1) !== href) shown.push(href);
    }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['href'] });
  });
  const main = await context.newPage();
  const other = await context.newPage();
  await storeSignIn(main, returningUser);
  const session = await startSession(request, returningUser, 'Draft the launch email');
  const home = `/w/${returningUser.slug}`;
  await other.goto(home);
  await main.goto(`${home}/reminders`);
  await expect(main.getByRole('heading', { name: 'Reminders', level: 1 })).toBeVisible();
  await expect(main.getByText('No reminders set.')).toBeVisible();

  // "Remind me" on the running session: "In 20 minutes".
  await main.getByRole('button', { name: 'Remind me' }).click();
  const chooser = main.getByRole('dialog', { name: 'Remind me about this…' });
  await expect(chooser.getByRole('button', { name: /In 20 minutes\s*in 20m/ })).toBeVisible();
  await chooser.getByRole('button', { name: /In 20 minutes/ }).click();
  await expect(main.getByText('Reminder set for "Draft the launch email" — In 20 minutes')).toBeVisible();

  // A reminder due in two seconds fires in both tabs: the stream brings it, the badge counts it.
  await remindAbout(request, returningUser, session.session_id, new Date(Date.now() + 2_000), 'Send it before lunch');
  const mainBell = new NotificationBellModel(main);
  const otherBell = new NotificationBellModel(other);
  await expect(main.getByText('⏰ Send it before lunch')).toBeVisible({ timeout: 20_000 });
  await expect(other.getByText('⏰ Send it before lunch')).toBeVisible();
  await expect(mainBell.bell(1)).toBeVisible();
  await expect(otherBell.bell(1)).toBeVisible();
  await expect.poll(() => main.evaluate(() => (window as unknown as { shownIcons: string[] }).shownIcons)).toContain('/favicon-attention.svg');

  // The reminders page reloaded itself: one waiting, one upcoming.
  await expect(main.getByText('1 upcoming · 1 waiting')).toBeVisible();
  const waiting = main.getByRole('region', { name: 'Waiting for you' });
  await expect(waiting.getByText('Send it before lunch')).toBeVisible();
  await expectNoSeriousAxeViolations(main, 'the reminders page', 'main');
  await main.screenshot({ path: screenshotPath('reminders-page') });

  // The list: the reminder's text; marking all read clears both badges (the other tab on its next poll).
  await mainBell.open(1);
  await expect(mainBell.sheet.getByText('Reminder — session: Send it before lunch')).toBeVisible();
  await expectNoSeriousAxeViolations(main, 'the notification list', '[role="dialog"]');
  await main.screenshot({ path: screenshotPath('notification-list') });
  await mainBell.sheet.getByRole('button', { name: 'Mark all read' }).click();
  await expect(mainBell.sheet.getByRole('button', { name: 'Mark all read' })).toBeHidden();
  await main.keyboard.press('Escape');
  await expect(mainBell.bell(0)).toBeVisible();
  await other.reload();
  await expect(otherBell.bell(0)).toBeVisible();

  // Done dismisses it.
  await waiting.getByRole('button', { name: 'Done' }).click();
  await expect(main.getByText('1 upcoming · 0 waiting')).toBeVisible();
  await context.close();
});

test('silent mode from the list, and the notification settings page', async ({ page, returningUser }) => {
  await storeSignIn(page, returningUser);
  await page.goto(`/w/${returningUser.slug}/settings/notifications`);
  await expect(page.getByRole('heading', { name: 'Notifications', level: 1 })).toBeVisible();
  const preferences = page.getByRole('region', { name: 'Notification Preferences' });
  const emailForComments = preferences.getByRole('switch', { name: 'Email: Comment on your session' });
  await expect(emailForComments).not.toBeChecked();
  await emailForComments.click();
  await expect(emailForComments).toBeChecked();
  await expect(page.getByRole('switch', { name: 'Sounds on' })).toBeChecked();
  await expectNoSeriousAxeViolations(page, 'the notification settings', 'main');
  await page.screenshot({ path: screenshotPath('notification-settings'), fullPage: true });
  await page.reload();
  await expect(page.getByRole('switch', { name: 'Email: Comment on your session' })).toBeChecked();

  const bell = new NotificationBellModel(page);
  await bell.open(0);
  await expect(bell.sheet.getByText('No notifications')).toBeVisible();
  await bell.sheet.getByRole('button', { name: 'Pause notifications' }).click();
  await page.getByRole('menuitem', { name: '1 hour' }).click();
  await expect(bell.sheet.getByRole('button', { name: /Silent · (1h|59m) left/ })).toBeVisible();
  await bell.sheet.getByRole('button', { name: /Silent ·/ }).click();
  await page.getByRole('menuitem', { name: 'Turn off silent mode' }).click();
  await expect(bell.sheet.getByRole('button', { name: 'Pause notifications' })).toBeVisible();
});
