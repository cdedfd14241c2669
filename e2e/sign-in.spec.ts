import { AppLayout } from './pages/app-layout';
import { FirstRunPage } from './pages/first-run-page';
import { SignInPage } from './pages/sign-in-page';
import { currentDisplayName, currentWorkspace, meStatus, newEmail, readEmail, readSignInCode, refreshStatus } from './support/server-api';
import { expect, screenshotPath, SIGN_IN_KEYS, storedValue, storeSignIn, test } from './support/fixtures';

/** A six-digit code that is certainly not the given one. */
const otherCode = (code: string) => String((Number(code) + 1) % 1_000_000).padStart(6, '0');

test('a new user signs in with the e-mailed code and lands in their own workspace', async ({ page, request }) => {
  const signIn = new SignInPage(page);
  const email = newEmail('ada');

  await signIn.goto();
  await expect(signIn.tagline).toBeVisible();
  await expect(page.getByText(signIn.texts.cardSub)).toBeVisible();
  for (const provider of ['Google', 'GitHub', 'Microsoft'] as const) {
    await expect(signIn.providerButton(provider)).toBeEnabled();
  }
  await page.screenshot({ path: screenshotPath('sign-in-page'), fullPage: true });

  await signIn.requestCode(email);
  const code = await readSignInCode(request, email);

  // Five digits are not a code yet; the field groups what was typed.
  await signIn.typeCode(code.slice(0, 5));
  await expect(signIn.codeField).toHaveValue(`${code.slice(0, 3)} ${code.slice(3, 5)}`);
  await expect(signIn.logInButton).toBeDisabled();

  // A wrong code is refused: the message shows and the field is emptied for another try.
  await signIn.logIn(otherCode(code));
  await expect(signIn.alert).toHaveText(signIn.texts.codeInvalid);
  await expect(signIn.codeField).toHaveValue('');
  await expect(signIn.codeField).toBeFocused();
  await expect(page).toHaveURL(/\/login$/);

  await signIn.typeCode(code);
  await expect(signIn.codeField).toHaveValue(`${code.slice(0, 3)} ${code.slice(3)}`);
  await signIn.logInButton.click();

  // The account and its workspace were just created, so the first-run page comes first.
  const firstRun = new FirstRunPage(page);
  await firstRun.expectShown();
  await page.screenshot({ path: screenshotPath('first-run-page'), fullPage: true });
  for (const key of SIGN_IN_KEYS) expect(await storedValue(page, key), `${key} is stored`).toBeTruthy();
  const accessToken = (await storedValue(page, 'zobrin_access_token'))!;
  const workspace = await currentWorkspace(request, accessToken);
  expect(workspace.onboarding_state.completed_steps).toEqual([]);

  // Skipping the set-up opens the workspace's Today page under /w/<slug>, and the server remembers it.
  await firstRun.skipSetup();
  const layout = new AppLayout(page);
  await layout.expectShown({ slug: workspace.slug, workspaceName: workspace.name, activeItem: 'Today' });
  await layout.expectUser(await currentDisplayName(request, accessToken));
  expect((await currentWorkspace(request, accessToken)).onboarding_state.completed_steps).not.toEqual([]);
  await page.screenshot({ path: screenshotPath('signed-in-layout'), fullPage: true });
});

test('signing out from the account menu returns to the sign-in form and ends the sign-in', async ({ page, request, returningUser }) => {
  await storeSignIn(page, returningUser);
  await page.goto('/');
  const layout = new AppLayout(page);
  await layout.expectShown({ slug: returningUser.slug, workspaceName: returningUser.workspaceName, activeItem: 'Today' });
  await layout.expectUser(returningUser.displayName);

  await layout.signOut();

  await expect(page).toHaveURL(/\/login$/);
  await new SignInPage(page).expectForm();
  for (const key of SIGN_IN_KEYS) expect(await storedValue(page, key), `${key} is removed`).toBeNull();
  // The server revoked the pair, so a copy of it is worthless.
  await expect.poll(() => meStatus(request, returningUser.accessToken)).toBe(401);
  expect(await refreshStatus(request, returningUser.refreshToken)).toBeGreaterThanOrEqual(400);
});

test('without a connection the code request fails visibly and works once the connection is back', async ({ page, context, request }) => {
  const email = newEmail('noor');
  const signIn = new SignInPage(page);
  await signIn.goto();

  await context.setOffline(true);
  await signIn.emailField.fill(email);
  await signIn.sendCodeButton.click();
  // The failure is told once, in the card: no toast repeats it in other words.
  await expect(signIn.alert).toHaveText(signIn.texts.sendFailed);
  await expect(page.getByText("Can't reach Zobrin — check your connection and try again.", { exact: true })).toHaveCount(0);
  await expect(signIn.codeField).toHaveCount(0);

  await context.setOffline(false);
  await signIn.requestCode(email);
  await expect(signIn.alert).toHaveCount(0);
  await signIn.logIn(await readSignInCode(request, email));
  await expect(page).toHaveURL(/\/onboarding$/);
});

test('the link in the sign-in e-mail signs the user in', async ({ page, request }) => {
  const email = newEmail('mae');
  const signIn = new SignInPage(page);
  await signIn.goto();
  await signIn.requestCode(email);
  const message = await readEmail(request, email, /sign-in code/);
  expect(message.link).toContain('/auth/verify?token=');

  await page.goto(message.link!);

  // A new account: signed in, and on to the first-run flow.
  await expect(page).toHaveURL(/\/onboarding$/);
  for (const key of SIGN_IN_KEYS) expect(await storedValue(page, key), `${key} is stored`).toBeTruthy();

  // The link is single-use.
  await page.goto(message.link!);
  await expect(page.getByText('Link invalid', { exact: true })).toBeVisible();
  await expect(page.getByRole('link', { name: 'Back to login' })).toBeVisible();
});

test.describe('the sign-in page for someone already signed in', () => {
  test.beforeEach(async ({ page, returningUser }) => {
    await storeSignIn(page, returningUser);
  });

  test('offers to continue to the requested page', async ({ page, returningUser }) => {
    await page.goto('/login?redirect=%2Fsessions');

    await expect(page.getByRole('heading', { name: "You're already signed in" })).toBeVisible();
    await expect(page.getByText(returningUser.displayName, { exact: true })).toBeVisible();
    await expect(page.getByText(returningUser.email, { exact: true })).toBeVisible();
    await page.getByRole('button', { name: 'Continue' }).click();

    await new AppLayout(page).expectShown({
      slug: returningUser.slug,
      path: '/sessions',
      workspaceName: returningUser.workspaceName,
      activeItem: 'Sessions',
    });
  });

  test('never continues to another site', async ({ page, returningUser, baseURL }) => {
    await page.goto('/login?redirect=%2F%2Felsewhere.example%2Fpath');
    await page.getByRole('button', { name: 'Continue' }).click();

    await new AppLayout(page).expectShown({ slug: returningUser.slug, workspaceName: returningUser.workspaceName, activeItem: 'Today' });
    expect(new URL(page.url()).origin).toBe(new URL(baseURL!).origin);
  });
});
