import { SignInPage } from './pages/sign-in-page';
import { newEmail, readSignInCode } from './support/server-api';
import { expect, storeSignIn, test as base } from './support/fixtures';
import { listenForTerminalCallback, type TerminalCallback } from './support/terminal-callback';

const test = base.extend<{ terminal: TerminalCallback }>({
  terminal: async ({}, use) => {
    const terminal = await listenForTerminalCallback();
    await use(terminal);
    await terminal.close();
  },
});

test('a terminal is authorised through sign-in and receives a code it can exchange', async ({ page, request, terminal }) => {
  // The link the command-line tool prints; the visitor is signed out.
  await page.goto(`/cli-auth?port=${terminal.port}&scope=report_only`);
  await expect(page).toHaveURL(/\/login\?redirect=/);

  const email = newEmail('tom');
  const signIn = new SignInPage(page);
  await signIn.requestCode(email);
  await signIn.logIn(await readSignInCode(request, email));

  // Back on the hand-off page, which asks before handing anything over.
  await expect(page.getByRole('heading', { name: 'Authorize this terminal?' })).toBeVisible();
  await expect(page).toHaveURL(`/cli-auth?port=${terminal.port}&scope=report_only`);
  await expect(page.getByText('report-only', { exact: true })).toBeVisible();
  await page.getByRole('button', { name: 'Authorize' }).click();

  // The browser brings the code to the terminal's loopback port.
  await expect(page.getByText('Signed in. You can close this tab.')).toBeVisible();
  const code = await terminal.code;

  // The terminal exchanges it, once, for a report-only sign-in.
  const exchange = await request.post('/v1/auth/cli/exchange', { data: { code } });
  expect(exchange.ok(), await exchange.text()).toBe(true);
  const tokens = (await exchange.json()) as { access_token: string };
  const me = await request.get('/v1/me', { headers: { Authorization: `Bearer ${tokens.access_token}` } });
  expect(me.status(), 'a report-only token reads nothing else').toBe(403);
  const again = await request.post('/v1/auth/cli/exchange', { data: { code } });
  expect(again.status(), 'the code is single-use').toBeGreaterThanOrEqual(400);
  expect(again.status()).toBeLessThan(500);
});

test('a hand-off link with a port outside 1024–65535 is refused', async ({ page, returningUser }) => {
  await storeSignIn(page, returningUser);
  await page.goto('/cli-auth?port=80&scope=workspace');

  await expect(page.getByRole('heading', { name: 'Invalid sign-in link' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Authorize' })).toHaveCount(0);
});
