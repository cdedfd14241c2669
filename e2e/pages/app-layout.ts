import { expect, type Locator, type Page } from '@playwright/test';

/** The signed-in application layout under /w/<slug>: sidebar, main area and account menu. */
export class AppLayout {
  readonly sidebar: Locator;
  readonly navigation: Locator;
  readonly main: Locator;
  readonly pageHeading: Locator;
  readonly accountButton: Locator;
  /** Shown only to someone in more than one workspace. */
  readonly workspaceSwitcher: Locator;

  constructor(readonly page: Page) {
    this.navigation = page.getByRole('navigation', { name: 'Primary navigation' });
    // The sidebar is the side region that holds the primary navigation (other panels may be asides too).
    this.sidebar = page.getByRole('complementary').filter({ has: this.navigation });
    this.main = page.getByRole('main');
    this.pageHeading = this.main.getByRole('heading', { level: 1 });
    this.accountButton = page.getByRole('button', { name: 'Account' });
    this.workspaceSwitcher = page.getByRole('button', { name: 'Workspace', exact: true });
  }

  navLink(name: string): Locator {
    return this.navigation.getByRole('link', { name, exact: true });
  }

  workspaceLink(workspaceName: string): Locator {
    return this.sidebar.getByRole('link', { name: workspaceName, exact: true });
  }

  /** The layout of this workspace is shown at this workspace path, with this page open in the navigation. */
  async expectShown(options: { slug: string; path?: string; workspaceName: string; activeItem: string }): Promise<void> {
    const suffix = options.path ?? '';
    await expect(this.page).toHaveURL(new RegExp(`/w/${options.slug}${escapeRegExp(suffix)}(\\?.*)?$`));
    await expect(this.workspaceLink(options.workspaceName)).toBeVisible();
    await expect(this.navLink(options.activeItem)).toHaveAttribute('aria-current', 'page');
    await expect(this.main).toBeVisible();
  }

  /** The account menu names the signed-in user. */
  async expectUser(displayName: string): Promise<void> {
    await expect(this.accountButton).toContainText(displayName);
  }

  /** Opens the switcher and chooses the workspace of this name. */
  async switchWorkspace(workspaceName: string): Promise<void> {
    await this.workspaceSwitcher.click();
    await this.page.getByRole('menuitem', { name: new RegExp(`^${escapeRegExp(workspaceName)}`) }).click();
  }

  async signOut(): Promise<void> {
    await this.accountButton.click();
    await this.page.getByRole('menuitem', { name: 'Sign out' }).click();
  }
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}
