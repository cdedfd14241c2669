// A session's times corrected on the editor's timeline (the earlier neighbour trimmed), and a three-minute
// focus sprint run to its end on a fast-forwarded clock.
import { expectNoSeriousAxeViolations } from './support/axe';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import { dndState, focusActive, getSession, pastSession, startSession } from './support/work-api';

const HOUR = 3_600_000;
// Two browsers share two cores with the server and other suites: these journeys get more room than the default.
test.describe.configure({ timeout: 120_000 });

test('editing a session’s start on the timeline trims the session before it', async ({ page, request, returningUser }) => {
  const top = new Date();
  top.setMinutes(0, 0, 0);
  const at = (hoursBack: number) => new Date(top.getTime() - hoursBack * HOUR);
  const earlier = await pastSession(request, returningUser, 'Morning standup', at(4), at(3));
  const later = await pastSession(request, returningUser, 'Write the release notes', at(3), at(2));

  await storeSignIn(page, returningUser);
  await page.goto(`/w/${returningUser.slug}?edit_times=${later.session_id}`);
  const editor = page.getByRole('dialog', { name: 'Edit session' });
  await expect(editor.getByLabel('Session', { exact: true })).toHaveValue('Write the release notes');
  await expect(editor.getByText('Manual edits flatten pauses into a single span.')).toBeVisible();

  // Drag the start handle half an hour to the left: it snaps to the 5-minute grid.
  const handle = editor.getByRole('slider', { name: 'Start' });
  const track = editor.getByTestId('editor-track');
  const box = (await track.boundingBox())!;
  const handleBox = (await handle.boundingBox())!;
  // The handles' limits are the window's ends: that gives the track's scale.
  const windowStart = Number(await handle.getAttribute('aria-valuemin'));
  const windowEnd = Number(await editor.getByRole('slider', { name: 'End' }).getAttribute('aria-valuemax'));
  const pixelsPerHour = (box.width * HOUR) / (windowEnd - windowStart);
  await page.mouse.move(handleBox.x + handleBox.width / 2, handleBox.y + handleBox.height / 2);
  await page.mouse.down();
  await page.mouse.move(handleBox.x + handleBox.width / 2 - pixelsPerHour / 2, handleBox.y + handleBox.height / 2, { steps: 8 });
  await page.mouse.up();

  const newStart = new Date(at(3.5));
  await expect(editor.getByLabel('Started at')).toHaveValue(/T\d\d:30$/);
  await expect(editor.getByText('Overlaps 1 adjacent session')).toBeVisible();
  await expect(editor.getByText('Will trim “Morning standup” to make room.')).toBeVisible();
  await expect(editor.getByText('Unsaved changes')).toBeVisible();
  await editor.getByLabel('Reason for this edit (optional)').fill('forgot to start the timer');
  await expectNoSeriousAxeViolations(page, 'the time editor', '[role="dialog"]');
  await page.screenshot({ path: screenshotPath('time-editor') });

  await editor.getByRole('button', { name: 'Save' }).click();
  await expect(page.getByText('Session updated · trimmed 1 adjacent')).toBeVisible();
  await expect(editor).toBeHidden();
  expect((await getSession(request, returningUser, later.session_id)).started_at).toBe(newStart.toISOString());
  expect((await getSession(request, returningUser, earlier.session_id)).closed_at).toBe(newStart.toISOString());
});

test('a three-minute focus sprint counts down, goes fullscreen and completes', async ({ page, request, returningUser }) => {
  await page.clock.install();
  await startSession(request, returningUser, 'Refactor the importer');
  await storeSignIn(page, returningUser);
  await page.goto(`/w/${returningUser.slug}`);

  await page.getByRole('button', { name: 'Start focus' }).click();
  const dialog = page.getByRole('dialog', { name: 'Start Focus Mode' });
  await dialog.getByRole('radio', { name: '3 min' }).click();
  await dialog.getByRole('button', { name: 'Focus for 3 min' }).click();
  await expect(dialog).toBeHidden();
  const timer = page.getByRole('timer', { name: 'Focus time left' });
  await expect(timer).toContainText(/^[23]:[0-5]\d$/);
  expect((await dndState(request, returningUser)).active).toBe(true);

  await page.getByRole('button', { name: 'Enter fullscreen' }).click();
  const fullscreen = page.getByRole('dialog', { name: '3-minute focus' });
  await expect(fullscreen.getByText('Refactor the importer')).toBeVisible();
  await expect(fullscreen.getByText('Press Esc to exit fullscreen')).toBeVisible();
  await expectNoSeriousAxeViolations(page, 'the focus view', '.focus-fullscreen');
  await page.screenshot({ path: screenshotPath('focus-fullscreen') });
  await page.keyboard.press('Escape');
  await expect(fullscreen).toBeHidden();

  await page.clock.fastForward('03:05');
  await expect(page.getByRole('button', { name: 'Start focus' })).toBeVisible();
  await expect.poll(() => focusActive(request, returningUser)).toBeNull();
  await expect.poll(async () => (await dndState(request, returningUser)).active).toBe(false);
});
