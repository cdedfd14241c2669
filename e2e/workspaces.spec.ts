import { AcceptInvitePage } from './pages/accept-invite-page';
import { AppLayout } from './pages/app-layout';
import { SignInPage } from './pages/sign-in-page';
import { inviteTeammate, newEmail, readEmail, readSignInCode, renameWorkspaceSlug } from './support/server-api';
import { expect, storeSignIn, test } from './support/fixtures';

test('an old workspace address follows the workspace to its new address', async ({ page, request, returningUser }) => {
  const newSlug = `renamed-${returningUser.slug}`.slice(0, 60);
  await storeSignIn(page, returningUser);
  await renameWorkspaceSlug(request, returningUser.accessToken, newSlug);

  await page.goto(`/w/${returningUser.slug}/tasks?view=list#due`);

  const layout = new AppLayout(page);
  await expect(page).toHaveURL(`/w/${newSlug}/tasks?view=list#due`);
  await expect(layout.workspaceLink(returningUser.workspaceName)).toBeVisible();
  await expect(layout.navLink('Tasks')).toHaveAttribute('aria-current', 'page');
});

test('an invited teammate signs in from the invite e-mail and lands in the team workspace', async ({ browser, request, returningUser: owner }) => {
  const invitee = { email: newEmail('lin'), name: 'Lin Teammate', role: 'member' as const };
  await inviteTeammate(request, owner.accessToken, invitee);
  const invitation = await readEmail(request, invitee.email, /invited to join/);
  expect(invitation.link).toContain('/accept-invite?token=');

  // The teammate uses a browser of their own.
  const context = await browser.newContext();
  const page = await context.newPage();
  const invite = new AcceptInvitePage(page);
  await page.goto(invitation.link!);
  await invite.expectNeedsSignIn(owner.workspaceName);

  await invite.signInToAcceptButton.click();
  await expect(page).toHaveURL(/\/login\?redirect=/);
  const signIn = new SignInPage(page);
  await signIn.requestCode(invitee.email);
  await signIn.logIn(await readSignInCode(request, invitee.email));

  // Back on the invitation, now signed in.
  await expect(page).toHaveURL(/\/accept-invite\?token=/);
  await invite.expectReady(owner.workspaceName, invitee.name);
  await invite.accept();

  const layout = new AppLayout(page);
  await layout.expectShown({ slug: owner.slug, workspaceName: owner.workspaceName, activeItem: 'Today' });
  await layout.expectUser('Lin');
  await context.close();
});
