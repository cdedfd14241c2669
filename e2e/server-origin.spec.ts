import { FirstRunPage } from './pages/first-run-page';
import { SignInPage } from './pages/sign-in-page';
import { expect, screenshotPath, test } from './support/fixtures';
import { PrivateServer } from './support/private-server';
import { newEmail, readSignInCode } from './support/server-api';

// Starting a server of its own takes a while on a busy machine.
test.describe.configure({ timeout: 180_000 });

test('the client served on another port signs in against that server, and no request leaves its origin', async ({ page, playwright }) => {
  const server = await PrivateServer.start();
  const api = await playwright.request.newContext({ baseURL: server.origin });
  try {
    const requested: string[] = [];
    page.on('request', (request) => {
      if (/^https?:/.test(request.url())) requested.push(request.url());
    });

    const signIn = new SignInPage(page);
    await page.goto(`${server.origin}/login`);
    await signIn.expectForm();
    const email = newEmail('lin');
    await signIn.requestCode(email);
    await signIn.logIn(await readSignInCode(api, email));

    await new FirstRunPage(page).expectShown();
    await page.screenshot({ path: screenshotPath('served-on-another-port'), fullPage: true });
    // Fonts, modules and every API call came from the server that served the page, and nothing else.
    expect(requested.length).toBeGreaterThan(0);
    expect(requested.filter((url) => new URL(url).origin !== server.origin)).toEqual([]);
  } finally {
    await api.dispose();
    await server.dispose();
  }
});
