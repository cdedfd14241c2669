import { AppLayout } from './pages/app-layout';
import { SignInPage } from './pages/sign-in-page';
import { expect, SIGN_IN_KEYS, storedValue, storeSignIn, test } from './support/fixtures';

test('opening any address with reset=1 wipes local and session storage and starts over', async ({ page, returningUser }) => {
  await storeSignIn(page, returningUser);
  await page.goto('/');
  const layout = new AppLayout(page);
  await layout.expectShown({ slug: returningUser.slug, workspaceName: returningUser.workspaceName, activeItem: 'Today' });
  await page.evaluate(() => {
    localStorage.setItem('zobrin:nav-more-open', 'true');
    sessionStorage.setItem('zobrin_oauth_return_to', '/w/elsewhere');
  });

  const visited: string[] = [];
  page.on('framenavigated', (frame) => {
    const url = new URL(frame.url());
    const address = url.pathname + url.search;
    // A document load and the router's own history entry for it both report the same address.
    if (frame === page.mainFrame() && visited.at(-1) !== address) visited.push(address);
  });
  await page.goto(`/w/${returningUser.slug}/sessions?reset=1`);

  // Nothing is left of the sign-in, so the fresh start ends on the sign-in form, not the signed-in card.
  await expect(page).toHaveURL(/\/login$/);
  await new SignInPage(page).expectForm();
  for (const key of [...SIGN_IN_KEYS, 'zobrin:nav-more-open']) expect(await storedValue(page, key), `${key} is wiped`).toBeNull();
  expect(await page.evaluate(() => sessionStorage.length), 'session storage is empty').toBe(0);
  // The wipe replaced the address with "/", which, signed out, leads to the sign-in page.
  expect(visited).toEqual([`/w/${returningUser.slug}/sessions?reset=1`, '/', '/login']);
});
