import { AppLayout } from './pages/app-layout';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';

// A phone: touch screen (coarse pointer) on a narrow viewport.
test.use({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });

test('on a phone the bottom bar leads the way and "More" opens the sidebar as a drawer', async ({ page, returningUser }) => {
  await storeSignIn(page, returningUser);
  await page.goto('/');
  const layout = new AppLayout(page);

  // No sidebar until asked for; the bottom bar holds Today, Sessions and More.
  await expect(layout.navLink('Today')).toHaveAttribute('aria-current', 'page');
  await expect(layout.sidebar).toHaveCount(0);
  await page.screenshot({ path: screenshotPath('signed-in-layout-phone') });

  await layout.navLink('Sessions').tap();
  await expect(page).toHaveURL(`/w/${returningUser.slug}/sessions`);
  await expect(layout.navLink('Sessions')).toHaveAttribute('aria-current', 'page');

  await layout.navigation.getByRole('button', { name: 'More' }).tap();
  await expect(layout.sidebar).toBeVisible();
  await layout.sidebar.getByRole('link', { name: 'Settings' }).tap();

  // Choosing a page closes the drawer.
  await expect(page).toHaveURL(`/w/${returningUser.slug}/settings/profile`);
  await expect(layout.sidebar).toHaveCount(0);
});
