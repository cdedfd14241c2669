import { expect, type Locator, type Page } from '@playwright/test';

/** The invitation page a teammate opens from the invite e-mail (/accept-invite?token=…). */
export class AcceptInvitePage {
  readonly invitedTo: Locator;
  readonly signInToAcceptButton: Locator;
  readonly acceptButton: Locator;
  readonly footer: Locator;

  constructor(readonly page: Page) {
    this.invitedTo = page.getByText("You've been invited to join", { exact: true });
    this.signInToAcceptButton = page.getByRole('button', { name: 'Sign in to accept' }).or(page.getByRole('link', { name: 'Sign in to accept' }));
    this.acceptButton = page.getByRole('button', { name: 'Accept and join' });
    this.footer = page.getByText('Zobrin — Work session intelligence', { exact: true });
  }

  /** The invitation names the workspace; a signed-out visitor is asked to sign in first. */
  async expectNeedsSignIn(workspaceName: string): Promise<void> {
    await expect(this.invitedTo).toBeVisible();
    await expect(this.page.getByText(workspaceName, { exact: true })).toBeVisible();
    await expect(this.page.getByText('Sign in to your Zobrin account to accept this invite.', { exact: true })).toBeVisible();
    await expect(this.signInToAcceptButton).toBeVisible();
    await expect(this.footer).toBeVisible();
  }

  /** A signed-in visitor is greeted by name and may accept. */
  async expectReady(workspaceName: string, inviteeName: string): Promise<void> {
    await expect(this.invitedTo).toBeVisible();
    await expect(this.page.getByText(workspaceName, { exact: true })).toBeVisible();
    await expect(this.page.getByText(inviteeName, { exact: true })).toBeVisible();
    await expect(this.acceptButton).toBeEnabled();
  }

  async accept(): Promise<void> {
    await this.acceptButton.click();
    await expect(this.page.getByText("You're in!", { exact: true })).toBeVisible();
  }
}
