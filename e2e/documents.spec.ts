// Documents written together: two people in two browsers edit one document and see each other's words and
// carets; one of them loses the connection, keeps typing and converges when it is back; a version is named and restored; a passage is commented on and jumped to; a file is attached to the
// document, found in Files & storage and deleted there.
import type { APIRequestContext, Page, WebSocketRoute } from '@playwright/test';
import { expectNoSeriousAxeViolations } from './support/axe';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import { teammateOf, type SignedInUser } from './support/server-api';

test.describe.configure({ timeout: 180_000 });

async function api(request: APIRequestContext, user: SignedInUser, method: 'get' | 'post' | 'patch', url: string, data?: unknown) {
  const response = await request[method](`/v1${url}`, { headers: { Authorization: `Bearer ${user.accessToken}` }, data });
  expect(response.ok(), `${method} ${url}: ${response.status()}`).toBe(true);
  return ((await response.json()) as { data: any }).data;
}

const editorOf = (page: Page) => page.getByRole('textbox', { name: 'Document text' });
/** The paragraphs an editor shows, without the other writers' caret labels drawn inside them. */
const paragraphsOf = (page: Page) =>
  editorOf(page).evaluate((editor) => {
    const copy = editor.cloneNode(true) as HTMLElement;
    copy.querySelectorAll('.collaboration-carets__caret').forEach((caret) => caret.remove());
    return [...copy.querySelectorAll('p')].map((paragraph) => paragraph.textContent);
  });

test('two people edit one document live, name and restore a version, comment on a passage and manage its file', async ({ page, browser, request, returningUser: owner }) => {
  const teammate = await teammateOf(request, owner, 'kai', 'Kai Colleague');
  const folder = await api(request, owner, 'post', '/document-folders', { name: 'Plans' });
  const document = await api(request, owner, 'post', '/documents', { title: 'Launch plan', folder_id: folder.folder_id });

  // The owner opens the section: the explorer shows the folder with the document inside.
  await storeSignIn(page, owner);
  await page.goto(`/w/${owner.slug}/documents?folder=${folder.folder_id}`);
  await expect(page.getByRole('heading', { name: 'Documents / Plans' })).toBeVisible();
  const explorer = page.getByRole('navigation', { name: 'Folders' });
  await expect(explorer.getByRole('link', { name: 'Launch plan' })).toBeVisible();
  await expect(page.getByRole('tab', { name: /^All \(1\)/ })).toBeVisible();
  await page.screenshot({ path: screenshotPath('documents-explorer'), fullPage: true });
  await expectNoSeriousAxeViolations(page, 'the documents list', '.documents-layout');

  // Both open the document; what one types, the other sees, with the writer's caret.
  await page.getByRole('link', { name: /^Launch plan Plans/ }).click();
  const ownerEditor = editorOf(page);
  await expect(ownerEditor).toBeVisible();
  await expect(page.getByText(/^Saved /)).toBeVisible();

  const otherContext = await browser.newContext();
  const other = await otherContext.newPage();
  // Kai's live connection runs through a switch: while it is off, the connection is cut and a reconnect is held
  // open without ever reaching the server, as on a dead network.
  const connection = { offline: false, live: [] as Array<{ page: WebSocketRoute; server: WebSocketRoute }>, held: [] as WebSocketRoute[] };
  await other.routeWebSocket(/\/v1\/documents\/[^/]+\/sync/, (socket) => {
    if (connection.offline) connection.held.push(socket);
    else connection.live.push({ page: socket, server: socket.connectToServer() });
  });
  await storeSignIn(other, teammate);
  await other.goto(`/w/${owner.slug}/documents/${document.document_id}`);
  const otherEditor = editorOf(other);
  await expect(otherEditor).toBeVisible();
  await expect(other.getByText(/^Saved /)).toBeVisible();

  await ownerEditor.click();
  await page.keyboard.type('Ship beta Friday.');
  await expect(otherEditor).toContainText('Ship beta Friday.');
  await otherEditor.click();
  await other.keyboard.press('End');
  await other.keyboard.type(' Kai notes.');
  await expect(ownerEditor).toContainText('Ship beta Friday. Kai notes.');
  await expect(page.locator('.collaboration-carets__label', { hasText: teammate.displayName })).toBeVisible();
  await expect(other.locator('.collaboration-carets__label', { hasText: owner.displayName })).toBeVisible();
  await expect(page.getByLabel(/^Editing now:/)).toContainText(teammate.displayName.slice(0, 1));
  await expect(page.getByText(/^Saved /)).toBeVisible();
  await page.screenshot({ path: screenshotPath('documents-editor-two-carets'), fullPage: true });
  await expectNoSeriousAxeViolations(page, 'the document editor', '.document-page');

  // Kai goes offline and keeps typing while the owner writes too; back online, both texts meet in both editors.
  connection.offline = true;
  for (const { page: toPage, server } of connection.live.splice(0)) {
    await server.close();
    await toPage.close();
  }
  await expect(other.getByText('Offline', { exact: true })).toBeVisible();
  await other.keyboard.press('Enter');
  await other.keyboard.type('Offline idea.');
  await ownerEditor.click();
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Owner online.');
  await expect(otherEditor).not.toContainText('Owner online.');
  connection.offline = false;
  for (const socket of connection.held.splice(0)) await socket.close();
  await expect(other.getByText(/^Saved /)).toBeVisible();
  for (const editor of [ownerEditor, otherEditor]) {
    await expect(editor).toContainText('Offline idea.');
    await expect(editor).toContainText('Owner online.');
  }
  await expect.poll(async () => JSON.stringify(await paragraphsOf(other)) === JSON.stringify(await paragraphsOf(page))).toBe(true);
  expect((await paragraphsOf(page)).sort()).toEqual(['Offline idea.', 'Owner online.', 'Ship beta Friday. Kai notes.']);

  // A named version, then a change, then the version restored: both editors show the restored text.
  await page.getByRole('button', { name: 'More actions' }).click();
  await page.getByRole('menuitem', { name: 'Version history' }).click();
  const versions = page.getByRole('dialog', { name: 'Version history' });
  await versions.getByRole('textbox', { name: 'Version label' }).fill('Before edits');
  await versions.getByRole('button', { name: 'Save version' }).click();
  await expect(page.getByText('Version saved')).toBeVisible();
  await expect(versions.getByText('Before edits')).toBeVisible();
  await page.keyboard.press('Escape');

  await ownerEditor.click();
  await page.keyboard.press('End');
  await page.keyboard.type(' Scrap it.');
  await expect(otherEditor).toContainText('Scrap it.');

  await page.getByRole('button', { name: 'More actions' }).click();
  await page.getByRole('menuitem', { name: 'Version history' }).click();
  await versions.getByRole('button', { name: 'Restore' }).first().click();
  const confirm = page.getByRole('dialog', { name: 'Restore v1?' });
  await expect(confirm.getByText('Restoring: Before edits')).toBeVisible();
  await confirm.getByRole('button', { name: 'Restore' }).click();
  await expect(page.getByText('Restored v1 (a backup of the previous state was saved automatically)')).toBeVisible();
  await expect(editorOf(page)).toContainText('Kai notes.');
  await expect(editorOf(page)).not.toContainText('Scrap it.');
  await expect(otherEditor).not.toContainText('Scrap it.');
  await page.getByRole('button', { name: 'More actions' }).click();
  await page.getByRole('menuitem', { name: 'Version history' }).click();
  await expect(versions.getByText('Pre-restore', { exact: true })).toBeVisible();
  await page.screenshot({ path: screenshotPath('documents-versions'), fullPage: true });
  await page.keyboard.press('Escape');
  await otherContext.close();

  // A comment anchored to a passage: the passage is marked, and choosing the comment emphasises it for a moment.
  await editorOf(page).locator('p').first().selectText();
  await expect.poll(() => page.evaluate(() => window.getSelection()?.toString())).toBe('Ship beta Friday. Kai notes.');
  await page.getByRole('button', { name: 'Comment on selection' }).click();
  const commentDialog = page.getByRole('dialog', { name: 'Comment' });
  await commentDialog.getByRole('textbox', { name: 'Comment' }).fill('Which Friday?');
  await commentDialog.getByRole('button', { name: 'Post' }).click();
  const comments = page.getByRole('dialog', { name: 'Comments' });
  await expect(comments.getByText('Which Friday?')).toBeVisible();
  await expect(page.locator('.comment-anchor')).toHaveCount(1);
  await comments.getByTitle('Jump to this text in the document').click();
  await expect(page.locator('.comment-anchor--emphasised')).toHaveText('Ship beta Friday. Kai notes.');
  await expect(page.locator('.comment-anchor--emphasised')).toHaveCount(0);
  await page.keyboard.press('Escape');

  // A file attached under the document is listed in Files & storage, where it is deleted.
  await page.locator('.document-page__attachments input[type="file"]').setInputFiles({ name: 'budget.txt', mimeType: 'text/plain', buffer: Buffer.from('Budget: 1200') });
  await expect(page.getByText('Attached budget.txt')).toBeVisible();
  await page.goto(`/w/${owner.slug}/settings/files`);
  await expect(page.getByRole('heading', { name: 'Files & storage' })).toBeVisible();
  await expect(page.getByText('1 file · 0%')).toBeVisible();
  const row = page.getByRole('row', { name: /budget\.txt/ });
  await expect(row.getByRole('link', { name: 'Document' })).toHaveAttribute('href', `/w/${owner.slug}/documents/${document.document_id}`);
  await page.screenshot({ path: screenshotPath('files-storage'), fullPage: true });
  await expectNoSeriousAxeViolations(page, 'the files page', '.files-storage');
  await row.getByRole('button', { name: 'Delete budget.txt' }).click();
  await page.getByRole('dialog', { name: 'Delete file?' }).getByRole('button', { name: 'Delete' }).click();
  await expect(page.getByText('No files yet. Paste an image on a task, project, plate item or document to attach it.')).toBeVisible();
  await expect(page.getByText('0 files · 0%')).toBeVisible();
});
