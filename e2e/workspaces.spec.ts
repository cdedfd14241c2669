import { AcceptInvitePage } from './pages/accept-invite-page';
import { AppLayout } from './pages/app-layout';
import { SignInPage } from './pages/sign-in-page';
import { completeOnboarding, inviteTeammate, newEmail, readEmail, readSignInCode, renameWorkspaceSlug, signInThroughApi } from './support/server-api';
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

test('someone in two workspaces moves between them by address and with the switcher', async ({ page, request, returningUser: owner }) => {
  const teammate = await signInThroughApi(request, newEmail('kai'));
  await completeOnboarding(request, teammate.accessToken);
  await inviteTeammate(request, owner.accessToken, { email: teammate.email, name: 'Kai Colleague', role: 'member' });
  const invitation = await readEmail(request, teammate.email, /invited to join/);

  // The teammate, signed in to their own workspace, accepts and lands in the owner's workspace.
  await storeSignIn(page, teammate);
  await page.goto(invitation.link!);
  const invite = new AcceptInvitePage(page);
  await invite.expectReady(owner.workspaceName, 'Kai Colleague');
  await invite.accept();
  const layout = new AppLayout(page);
  await layout.expectShown({ slug: owner.slug, workspaceName: owner.workspaceName, activeItem: 'Today' });

  // An address in the other workspace switches to it.
  await page.goto(`/w/${teammate.slug}/goals`);
  await layout.expectShown({ slug: teammate.slug, path: '/goals', workspaceName: teammate.workspaceName, activeItem: 'Goals' });

  // The switcher goes back to the owner's workspace and opens its Today page.
  await expect(layout.workspaceSwitcher).toContainText(teammate.workspaceName);
  await layout.switchWorkspace(owner.workspaceName);
  await layout.expectShown({ slug: owner.slug, workspaceName: owner.workspaceName, activeItem: 'Today' });
  await expect(layout.workspaceSwitcher).toContainText(owner.workspaceName);
});
