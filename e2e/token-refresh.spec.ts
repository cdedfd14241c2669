import type { Page, Response } from '@playwright/test';
import { AppLayout } from './pages/app-layout';
import { SignInPage } from './pages/sign-in-page';
import { expect, SIGN_IN_KEYS, storedValue, storeSignIn, test } from './support/fixtures';
import { expireAccessToken } from './support/server-database';
import { meStatus } from './support/server-api';

/** Every answer the page gets from the server's API, in arrival order. */
function recordApiAnswers(page: Page): Response[] {
  const answers: Response[] = [];
  page.on('response', (response) => {
    if (new URL(response.url()).pathname.startsWith('/v1/')) answers.push(response);
  });
  return answers;
}

const summarise = (answers: Response[]) =>
  answers.map((answer) => `${answer.request().method()} ${new URL(answer.url()).pathname} ${answer.status()}`);

test('an expired access token is refreshed without the user noticing', async ({ page, request, returningUser }) => {
  await storeSignIn(page, returningUser);
  await page.goto('/');
  const layout = new AppLayout(page);
  await layout.expectShown({ slug: returningUser.slug, workspaceName: returningUser.workspaceName, activeItem: 'Today' });
  // The page's start-up calls are over: none of them may meet the expired token before the reload below.
  await page.waitForLoadState('networkidle');

  // Time passes: the access token's lifetime runs out on the server.
  expireAccessToken(returningUser.accessToken);
  expect(await meStatus(request, returningUser.accessToken)).toBe(401);

  // The user comes back to the app; its first calls meet the 401 and are retried after one refresh.
  const answers = recordApiAnswers(page);
  await page.reload();
  await layout.expectShown({ slug: returningUser.slug, workspaceName: returningUser.workspaceName, activeItem: 'Today' });
  await layout.expectUser(returningUser.displayName);

  await expect.poll(() => summarise(answers), { message: 'the page refreshed its token' }).toContain('POST /v1/auth/refresh 200');
  const log = summarise(answers);
  expect(log.some((line) => line.endsWith(' 401')), `a call met the expired token: ${log.join(', ')}`).toBe(true);
  expect(log.filter((line) => line.includes('/auth/refresh') && !line.endsWith(' 200')), 'no refresh failed').toEqual([]);
  await expect.poll(() => summarise(answers)).toContain('GET /v1/me 200');
  await expect.poll(() => summarise(answers)).toContain('GET /v1/workspaces/me 200');

  // The new pair is stored, and the new access token is good on the server.
  const newAccessToken = await storedValue(page, 'zobrin_access_token');
  expect(newAccessToken).not.toBe(returningUser.accessToken);
  expect(await storedValue(page, 'zobrin_refresh_token')).not.toBe(returningUser.refreshToken);
  expect(await meStatus(request, newAccessToken!)).toBe(200);
  await expect(page).toHaveURL(`/w/${returningUser.slug}`);
});

test('a sign-in revoked elsewhere ends at the sign-in page with the stored sign-in cleared', async ({ page, request, returningUser }) => {
  await storeSignIn(page, returningUser);
  await page.goto('/');
  await new AppLayout(page).expectShown({ slug: returningUser.slug, workspaceName: returningUser.workspaceName, activeItem: 'Today' });

  // Signing out on another device revokes this sign-in: its access token stops working and cannot be refreshed.
  const revoked = await request.post('/v1/auth/revoke', { data: { refresh_token: returningUser.refreshToken } });
  expect(revoked.ok()).toBe(true);
  expect(await meStatus(request, returningUser.accessToken)).toBe(401);

  await page.reload();

  await expect(page).toHaveURL(/\/login$/);
  await new SignInPage(page).expectForm();
  for (const key of SIGN_IN_KEYS) expect(await storedValue(page, key), `${key} is removed`).toBeNull();
});
