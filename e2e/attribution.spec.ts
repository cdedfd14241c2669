import type { Request } from '@playwright/test';
import { SignInPage } from './pages/sign-in-page';
import { newEmail, readSignInCode } from './support/server-api';
import { expect, storedValue, test } from './support/fixtures';

test('where a new account came from reaches the server once, after the first sign-in', async ({ page, request }) => {
  const sent: Request[] = [];
  page.on('request', (outgoing) => {
    if (new URL(outgoing.url()).pathname === '/v1/auth/attribution') sent.push(outgoing);
  });
  const signIn = new SignInPage(page);
  const email = newEmail('ida');

  await signIn.goto('?utm_source=newsletter&utm_campaign=launch&ph_landing=%2Fpricing');
  expect(JSON.parse((await storedValue(page, 'zobrin_attribution'))!)).toMatchObject({
    utm_source: 'newsletter',
    utm_campaign: 'launch',
    landing_page: '/pricing',
  });
  await signIn.requestCode(email);
  await signIn.logIn(await readSignInCode(request, email));
  await expect(page).toHaveURL(/\/onboarding$/);

  // The server accepted the record as sent, without its capture time.
  await expect.poll(() => storedValue(page, 'zobrin_attribution_sent')).toBe('1');
  expect(sent).toHaveLength(1);
  expect(sent[0]!.postDataJSON()).toEqual({ utm_source: 'newsletter', utm_campaign: 'launch', landing_page: '/pricing' });
  expect((await sent[0]!.response())?.status()).toBe(200);

  // Signing in again does not send it again.
  await page.goto('/login');
  await page.getByRole('button', { name: 'Sign out and use a different account' }).click();
  await signIn.expectForm();
  await signIn.requestCode(email);
  await signIn.logIn(await readSignInCode(request, email));
  await expect(page).toHaveURL(/\/onboarding$/);
  expect(sent).toHaveLength(1);
});
