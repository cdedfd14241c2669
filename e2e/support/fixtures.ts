// The journeys' test object: every test gets its own new user, so tests never share server state.
import path from 'node:path';
import { test as base, expect, type Page } from '@playwright/test';
import { completeOnboarding, newEmail, signInThroughApi, type SignedInUser } from './server-api';

/** The four local-storage keys that hold a sign-in. */
export const SIGN_IN_KEYS = ['zobrin_access_token', 'zobrin_refresh_token', 'zobrin_actor_id', 'zobrin_workspace_id'] as const;

/** Where a journey keeps a screenshot worth looking at: $ZOBRIN_ARTIFACTS/e2e/screenshots/<name>.png. */
export function screenshotPath(name: string): string {
  return path.join(process.env.ZOBRIN_E2E_ARTIFACTS!, 'screenshots', `${name}.png`);
}

/** Reads one local-storage key of the page's origin. */
export function storedValue(page: Page, key: string): Promise<string | null> {
  return page.evaluate((name) => localStorage.getItem(name), key);
}

/**
 * Gives the browser a sign-in made elsewhere, as a returning user has: the tokens in local storage of the
 * app's origin. The static version file is the one page of the origin that runs no client code.
 */
export async function storeSignIn(page: Page, user: SignedInUser): Promise<void> {
  await page.goto('/version.json');
  await page.evaluate((values) => {
    for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
  }, {
    zobrin_access_token: user.accessToken,
    zobrin_refresh_token: user.refreshToken,
    zobrin_actor_id: user.actorId,
    zobrin_workspace_id: user.workspaceId,
  });
}

export const test = base.extend<{
  /** A new user whose workspace is set up, signed in on the server but not yet in this browser. */
  returningUser: SignedInUser;
}>({
  returningUser: async ({ request }, use, testInfo) => {
    const user = await signInThroughApi(request, newEmail(`user${testInfo.workerIndex}`));
    await completeOnboarding(request, user.accessToken);
    await use(user);
  },
});

export { expect };
