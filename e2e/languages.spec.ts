import { AppLayout } from './pages/app-layout';
import { SignInPage } from './pages/sign-in-page';
import { completeOnboarding, currentUser, newEmail, readSignInCode } from './support/server-api';
import { expect, screenshotPath, storedValue, test } from './support/fixtures';

test.describe('with a Spanish browser', () => {
  test.use({ locale: 'es-ES' });

  test('the sign-in page is in Spanish and remembers the language', async ({ page, context }) => {
    const signIn = new SignInPage(page, 'es');
    await signIn.goto();

    await expect(signIn.tagline).toBeVisible();
    await expect(page.getByText(signIn.texts.cardSub)).toBeVisible();
    await expect(signIn.providerButton('GitHub')).toBeVisible();
    await expect(signIn.sendCodeButton).toBeVisible();
    await expect(page.getByRole('link', { name: signIn.texts.terms })).toBeVisible();
    await expect(page.getByRole('link', { name: signIn.texts.privacy })).toBeVisible();
    await expect(signIn.languageButton('ES')).toHaveAttribute('aria-pressed', 'true');
    await page.screenshot({ path: screenshotPath('sign-in-page-es'), fullPage: true });

    // A first visit stores the language it chose, in the cookie and in local storage.
    expect(await storedValue(page, 'zobrin_lang')).toBe('es');
    const cookie = (await context.cookies()).find((item) => item.name === 'zobrin_lang');
    expect(cookie?.value).toBe('es');
  });

  test('signing in keeps Spanish for the app and saves the language and time zone to the account', async ({ page, request }) => {
    const signIn = new SignInPage(page, 'es');
    const email = newEmail('lucia');
    await signIn.goto();
    await signIn.requestCode(email);
    await signIn.logIn(await readSignInCode(request, email));
    await expect(page).toHaveURL(/\/onboarding$/);

    // The account had neither: the sign-in page's language and the browser's zone are saved to it.
    const accessToken = (await storedValue(page, 'zobrin_access_token'))!;
    await expect.poll(async () => (await currentUser(request, accessToken)).locale).toBe('es');
    await expect.poll(async () => (await currentUser(request, accessToken)).timezone).toBe('Europe/Berlin');

    await completeOnboarding(request, accessToken);
    await page.goto('/');
    const navigation = page.getByRole('navigation', { name: 'Navegación principal' });
    await expect(navigation.getByRole('link', { name: 'Hoy', exact: true })).toHaveAttribute('aria-current', 'page');
    await expect(navigation.getByRole('link', { name: 'Sesiones', exact: true })).toBeVisible();
  });
});

test('the German sign-in page, chosen with the switcher, signs in while the app stays in English', async ({ page, context, request }) => {
  const english = new SignInPage(page, 'en');
  await english.goto();
  await english.languageButton('DE').click();

  const german = english.in('de');
  await german.expectForm();
  await expect(german.tagline).toBeVisible();
  await expect(page.getByText(german.texts.cardSub)).toBeVisible();
  await expect(german.providerButton('Microsoft')).toBeVisible();
  await expect(german.languageButton('DE')).toHaveAttribute('aria-pressed', 'true');
  const cookie = (await context.cookies()).find((item) => item.name === 'zobrin_lang');
  expect(cookie).toMatchObject({ value: 'de', path: '/', sameSite: 'Lax' });

  // The choice outlives a reload.
  await page.reload();
  await german.expectForm();
  await page.screenshot({ path: screenshotPath('sign-in-page-de'), fullPage: true });

  const email = newEmail('grete');
  await german.requestCode(email);
  await german.logIn(await readSignInCode(request, email));
  await expect(page).toHaveURL(/\/onboarding$/);

  // The application pages have no German texts, so they fall back to English.
  await completeOnboarding(request, (await storedValue(page, 'zobrin_access_token'))!);
  await page.goto('/');
  const layout = new AppLayout(page);
  await expect(layout.navLink('Today')).toHaveAttribute('aria-current', 'page');
  await expect(layout.navLink('Sessions')).toBeVisible();
});
