import { expect, type Locator, type Page } from '@playwright/test';

/** The first-run page (/onboarding) a new workspace is sent to before its pages open. */
export class FirstRunPage {
  readonly heading: Locator;
  readonly skipButton: Locator;

  constructor(readonly page: Page) {
    this.heading = page.getByRole('heading', { name: 'Welcome to Zobrin' });
    this.skipButton = page.getByRole('button', { name: 'Just exploring — skip setup' });
  }

  async expectShown(): Promise<void> {
    await expect(this.page).toHaveURL(/\/onboarding$/);
    await expect(this.heading).toBeVisible();
  }

  /** Leaves the set-up for later; the workspace's pages open. */
  async skipSetup(): Promise<void> {
    await this.skipButton.click();
  }
}
