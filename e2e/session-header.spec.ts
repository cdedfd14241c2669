// A new user starts a session from the session header and from Ctrl+K, stops it, and opens the status bar's
// panel; every page and overlay on the way passes axe without serious or critical findings.
import AxeBuilder from '@axe-core/playwright';
import type { Locator, Page } from '@playwright/test';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';

/** axe over the page as it stands: no serious or critical violations. */
async function expectAccessible(page: Page, what: string): Promise<void> {
  const { violations } = await new AxeBuilder({ page }).analyze();
  const serious = violations
    .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  expect(serious, what).toEqual([]);
}

/** The session header: the idle prompt, or the running session's bar with its details. */
class SessionHeaderModel {
  readonly idle: Locator;
  readonly running: Locator;
  readonly startButton: Locator;

  constructor(readonly page: Page) {
    this.idle = page.getByRole('region', { name: 'Start a session' });
    this.running = page.getByRole('region', { name: 'Current session' });
    this.startButton = this.idle.getByRole('button', { name: 'Start session' });
  }
}

/** The start palette dropped from the header. */
class StartPaletteModel {
  readonly dialog: Locator;
  readonly field: Locator;

  constructor(readonly page: Page) {
    this.dialog = page.getByRole('dialog', { name: 'Start palette' });
    this.field = this.dialog.getByRole('combobox');
  }
}

test('a new user starts a session from the header and from Ctrl+K', async ({ page, returningUser }) => {
  // Six axe passes on a shared machine.
  test.setTimeout(240_000);
  // Without motion the status bar's rotating line never sits half-faded while axe reads its contrast.
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await storeSignIn(page, returningUser);
  await page.goto(`/w/${returningUser.slug}`);
  const header = new SessionHeaderModel(page);
  const palette = new StartPaletteModel(page);

  // Idle: the prompt, starter chips and "Start session".
  await expect(header.startButton).toBeVisible();
  await expectAccessible(page, 'idle header');
  await page.screenshot({ path: screenshotPath('header-idle') });

  // From the header: the palette opens, Enter starts what was typed, with its tags.
  await header.startButton.click();
  await expect(palette.dialog).toBeVisible();
  await palette.field.fill('Draft the roadmap #planning ');
  await expect(palette.dialog.getByRole('option', { name: /Create new session: Draft the roadmap #planning/ })).toHaveAttribute('aria-selected', 'true');
  await expectAccessible(page, 'palette with a query');
  await page.screenshot({ path: screenshotPath('palette') });
  await palette.field.press('Enter');
  await expect(palette.dialog).toBeHidden();
  await expect(header.running).toContainText('Draft the roadmap #planning');
  await expect(page.getByRole('button', { name: /^Project:/ })).toBeVisible();
  await expectAccessible(page, 'running header');
  await page.screenshot({ path: screenshotPath('header-running') });

  await header.running.getByRole('button', { name: 'Pause session' }).click();
  await expect(header.running.getByText('Paused', { exact: true })).toBeVisible();
  await page.screenshot({ path: screenshotPath('header-paused') });
  await header.running.getByRole('button', { name: 'Resume session' }).click();

  // Stop: a real dialog; Escape from inside it dismisses without details.
  await header.running.getByRole('button', { name: 'Stop session' }).click();
  const stop = page.getByRole('dialog', { name: 'Session closed' });
  await expect(stop).toBeVisible();
  await expectAccessible(page, 'stop dialog');
  await page.screenshot({ path: screenshotPath('stop-dialog') });
  await page.keyboard.press('Tab');
  await page.keyboard.press('Escape');
  await expect(stop).toBeHidden();
  await expect(header.idle).toBeVisible();

  // From Ctrl+K: the session just closed is the first recent entry, and 1 starts it again.
  await page.keyboard.press('Control+k');
  await expect(palette.dialog).toBeVisible();
  await expect(palette.dialog.getByRole('option').first()).toContainText('Draft the roadmap #planning');
  await expectAccessible(page, 'palette with recent sessions');
  await page.keyboard.press('1');
  await expect(palette.dialog).toBeHidden();
  await expect(header.running).toContainText('Draft the roadmap #planning');

  // The status bar's panel.
  await page.getByRole('button', { name: 'Panel' }).click();
  await expect(page.getByRole('tab', { name: '💡 Insights' })).toBeVisible();
  await page.getByRole('tab', { name: 'ⓘ About' }).click();
  await expectAccessible(page, 'status bar panel');
  await page.screenshot({ path: screenshotPath('status-bar-panel') });
});
