import AxeBuilder from '@axe-core/playwright';
import { FirstRunPage } from './pages/first-run-page';
import { SignInPage } from './pages/sign-in-page';
import { expect, screenshotPath, test } from './support/fixtures';
import { newEmail, readSignInCode } from './support/server-api';

const CODE_LOCKED = 'Too many wrong attempts. Please wait a moment, then try again or request a new code.';
const otherCode = (code: string) => String((Number(code) + 1) % 1_000_000).padStart(6, '0');

test('after the code is locked by wrong tries, "Resend code" sends a new one once its wait is over', async ({ page, request }) => {
  await page.clock.install();
  const signIn = new SignInPage(page);
  const email = newEmail('ines');
  await signIn.goto();
  await signIn.requestCode(email);
  const firstCode = await readSignInCode(request, email);

  const resend = page.getByRole('button', { name: /^Resend code/ });
  await expect(resend).toHaveText(/^Resend code in \d+ s$/);
  await expect(resend).toBeDisabled();

  // Wrong codes until the server refuses even the right one: each failure is told once, in the card.
  for (let attempt = 0; attempt < 5; attempt += 1) {
    await signIn.logIn(otherCode(firstCode));
    await expect(signIn.alert).toHaveText(signIn.texts.codeInvalid);
  }
  await signIn.logIn(firstCode);
  await expect(signIn.alert).toHaveText(CODE_LOCKED);
  await expect(page.locator('[data-sonner-toast]')).toHaveCount(0);
  await expect(page).toHaveURL(/\/login$/);

  await page.clock.fastForward(30_000);
  await expect(resend).toHaveText('Resend code');
  await expect(resend).toBeEnabled();
  const axe = await new AxeBuilder({ page }).analyze();
  expect(axe.violations.filter((violation) => ['serious', 'critical'].includes(violation.impact ?? ''))).toEqual([]);
  await page.screenshot({ path: screenshotPath('sign-in-resend-code'), fullPage: true });

  await resend.click();
  await expect(page.getByRole('status').filter({ hasText: 'We sent you a new code.' })).toBeVisible();
  await expect(signIn.alert).toHaveCount(0);
  await expect(resend).toHaveText(/^Resend code in \d+ s$/);
  let newCode = firstCode;
  await expect.poll(async () => (newCode = await readSignInCode(request, email))).not.toBe(firstCode);

  await signIn.logIn(newCode);
  await new FirstRunPage(page).expectShown();
});
