import { AppLayout } from './pages/app-layout';
import { SignInPage } from './pages/sign-in-page';
import { expect, storeSignIn, test } from './support/fixtures';

test.describe('for a signed-in user', () => {
  test.beforeEach(async ({ page, returningUser }) => {
    await storeSignIn(page, returningUser);
  });

  test('an unprefixed address lands on the same page under the workspace prefix', async ({ page, returningUser }) => {
    await page.goto('/sessions?range=week#latest');

    const layout = new AppLayout(page);
    await layout.expectShown({ slug: returningUser.slug, path: '/sessions', workspaceName: returningUser.workspaceName, activeItem: 'Sessions' });
    // The query and the hash travel with the redirect.
    expect(new URL(page.url()).pathname).toBe(`/w/${returningUser.slug}/sessions`);
    expect(new URL(page.url()).search).toBe('?range=week');
    expect(new URL(page.url()).hash).toBe('#latest');
    await expect(layout.navLink('Today')).not.toHaveAttribute('aria-current', 'page');
  });

  test('the sidebar moves between workspace pages under the prefix', async ({ page, returningUser }) => {
    await page.goto('/');
    const layout = new AppLayout(page);
    await layout.expectShown({ slug: returningUser.slug, workspaceName: returningUser.workspaceName, activeItem: 'Today' });

    await layout.navLink('Sessions').click();
    await layout.expectShown({ slug: returningUser.slug, path: '/sessions', workspaceName: returningUser.workspaceName, activeItem: 'Sessions' });

    // Settings opens on its profile page.
    await layout.navLink('Settings').click();
    await layout.expectShown({ slug: returningUser.slug, path: '/settings/profile', workspaceName: returningUser.workspaceName, activeItem: 'Settings' });
  });

  test('an unknown page inside the workspace shows not-found within the layout', async ({ page, returningUser }) => {
    await page.goto(`/w/${returningUser.slug}/no-such-page`);

    await expect(page.getByText('404 — Not found', { exact: true })).toBeVisible();
    await expect(new AppLayout(page).workspaceLink(returningUser.workspaceName)).toBeVisible();
    await expect(page).toHaveURL(`/w/${returningUser.slug}/no-such-page`);
  });

  test('a workspace address that resolves to no workspace shows not-found', async ({ page }) => {
    await page.goto('/w/nobody-has-this-slug/sessions');

    await expect(page.getByText('404 — Not found', { exact: true })).toBeVisible();
    await expect(page).toHaveURL('/w/nobody-has-this-slug/sessions');
  });
});

test('a signed-out visit to a workspace page goes to the sign-in page without keeping the address', async ({ page }) => {
  const signIn = new SignInPage(page);
  for (const address of ['/sessions', '/w/somebody/sessions']) {
    await page.goto(address);
    await expect(page).toHaveURL(/\/login$/);
    await signIn.expectForm();
  }
});
