import AxeBuilder from '@axe-core/playwright';
import { AppLayout } from './pages/app-layout';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import { PrivateServer } from './support/private-server';
import { completeOnboarding, newEmail, signInThroughApi } from './support/server-api';

// Starting a server of its own takes a while on a busy machine.
test.describe.configure({ timeout: 180_000 });

test('a signed-in user whose server stops is told where the client looks, and is back in once it returns', async ({ page, playwright, baseURL }) => {
  const server = await PrivateServer.start({ pageOrigin: new URL(baseURL!).origin });
  const api = await playwright.request.newContext({ baseURL: server.origin });
  try {
    const user = await signInThroughApi(api, newEmail('ravi'));
    await completeOnboarding(api, user.accessToken);
    // The page comes from the suite's server and talks to this one, handed over before boot as the shell does.
    await page.addInitScript((serverOrigin) => {
      Object.assign(window, { __ZOBRIN_CONFIG__: { serverOrigin } });
    }, server.origin);
    await storeSignIn(page, user);
    await page.goto('/');
    const layout = new AppLayout(page);
    await layout.expectShown({ slug: user.slug, workspaceName: user.workspaceName, activeItem: 'Today' });

    await server.stop();
    await page.reload();

    const heading = page.getByRole('heading', { name: `Can't reach the Zobrin server at ${server.origin}` });
    await expect(heading).toBeVisible();
    await expect(page.getByRole('status')).toContainText(/Trying/);
    await expect(page).not.toHaveURL(/\/login/);
    await expect(page.getByText("You're already signed in")).toHaveCount(0);
    const axe = await new AxeBuilder({ page }).analyze();
    expect(axe.violations.filter((violation) => ['serious', 'critical'].includes(violation.impact ?? ''))).toEqual([]);
    await page.screenshot({ path: screenshotPath('server-unreachable'), fullPage: true });

    // Nobody clicks anything: the page finds the server again by itself.
    await server.start();
    await expect(heading).toHaveCount(0, { timeout: 60_000 });
    await layout.expectShown({ slug: user.slug, workspaceName: user.workspaceName, activeItem: 'Today' });
    await layout.expectUser(user.displayName);
  } finally {
    await api.dispose();
    await server.dispose();
  }
});
