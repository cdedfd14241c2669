// The first day of a new user: the onboarding wizard ends on Today with a goal and a plate; then the plate in
// use — the capacity dialog's three choices, dragging to reorder, and completing with Undo.
import AxeBuilder from '@axe-core/playwright';
import type { APIRequestContext, Locator, Page } from '@playwright/test';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import { completeOnboarding, inviteTeammate, newEmail, readEmail, signInThroughApi, type SignedInUser } from './support/server-api';

const STARTER_NOTES = [
  'Start your first session — type what you’re doing right now',
  'Connect your calendar or GitHub so your day fills itself',
  'Ask Zobrin: what will my first weekly insight show?',
];

/** The Today page and its plate panel. */
class TodayPage {
  readonly plate: Locator;
  readonly list: Locator;
  readonly capacityDialog: Locator;

  constructor(readonly page: Page) {
    this.plate = page.getByRole('main').getByRole('region', { name: /My Plate/ });
    this.list = page.getByRole('list', { name: "Today's plate" });
    this.capacityDialog = page.getByRole('dialog', { name: 'Today’s plate is at its limit' });
  }

  row(title: string): Locator {
    return this.list.locator('li').filter({ hasText: title });
  }

  async add(title: string): Promise<void> {
    const input = this.page.getByPlaceholder('Add to plate — search a task, type a new item, or paste a file…');
    if (!(await input.isVisible())) await this.plate.getByRole('button', { name: 'Add to my plate' }).click();
    await input.fill(title);
    await input.press('Enter');
  }

  async titles(): Promise<string[]> {
    return this.list.locator('.plate-row__title').allInnerTexts();
  }
}

async function api<T>(request: APIRequestContext, user: SignedInUser, method: 'GET' | 'POST' | 'PATCH', path: string, data?: unknown): Promise<T> {
  const response = await request.fetch(path, { method, data, headers: { Authorization: `Bearer ${user.accessToken}` } });
  expect(response.ok(), `${method} ${path} answered ${response.status()}`).toBe(true);
  return (await response.json()) as T;
}

type PlateItem = { plate_item_id: string; title: string; status: string; position: number };
const todayItems = async (request: APIRequestContext, user: SignedInUser) =>
  (await api<{ data: { today: PlateItem[] } }>(request, user, 'GET', '/v1/plate')).data.today;

/** A teammate who joined the owner's workspace, signed in there. */
async function joinAsTeammate(request: APIRequestContext, owner: SignedInUser, name: string): Promise<SignedInUser> {
  const mate = await signInThroughApi(request, newEmail(name.split(' ')[0]!.toLowerCase()));
  await completeOnboarding(request, mate.accessToken);
  await inviteTeammate(request, owner.accessToken, { email: mate.email, name, role: 'member' });
  const invitation = await readEmail(request, mate.email, /invited to join/);
  await api(request, mate, 'POST', '/v1/team/invites/accept', { token: new URL(invitation.link!).searchParams.get('token') });
  const switched = await api<{ access_token: string }>(request, mate, 'POST', '/v1/auth/switch-workspace', { workspace_id: owner.workspaceId });
  const mateHere = { ...mate, accessToken: switched.access_token, workspaceId: owner.workspaceId };
  await api(request, mateHere, 'PATCH', '/v1/me', { display_name: name });
  return mateHere;
}

async function expectNoSeriousViolations(page: Page): Promise<void> {
  // The page's own content; the shared frame (sidebar, session bar) is checked by its own journeys.
  const results = await new AxeBuilder({ page }).include('main').analyze();
  const serious = results.violations.filter((violation) => violation.impact === 'serious' || violation.impact === 'critical');
  expect(serious.map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`)).toEqual([]);
}

test('a brand-new user goes through the wizard and lands on Today with Learn Zobrin and three notes', async ({ page, request }) => {
  test.slow();
  const user = await signInThroughApi(request, newEmail('wizard'));
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}`);

  await expect(page).toHaveURL(/\/onboarding$/);
  await expect(page.getByRole('heading', { name: 'Welcome to Zobrin' })).toBeVisible();
  await expectNoSeriousViolations(page);
  await page.screenshot({ path: screenshotPath('onboarding-intent'), fullPage: true });
  await page.getByRole('radio', { name: /Personal/ }).click();
  await page.getByRole('button', { name: 'Continue' }).click();

  await expect(page.getByRole('heading', { name: 'Create your first goal' })).toBeVisible();
  await page.getByRole('textbox', { name: 'Goal' }).fill('Ship the beta');
  await page.screenshot({ path: screenshotPath('onboarding-goal'), fullPage: true });
  await page.getByRole('textbox', { name: 'Goal' }).press('Enter');

  await expect(page.getByRole('heading', { name: 'Let Zobrin fill in your day automatically' })).toBeVisible();
  await expect(page.getByText('3/3')).toBeVisible();
  await page.screenshot({ path: screenshotPath('onboarding-connect'), fullPage: true });
  await page.getByRole('button', { name: "I'll do it later" }).click();

  const today = new TodayPage(page);
  await expect(page).toHaveURL(new RegExp(`/w/${user.slug}$`));
  for (const note of STARTER_NOTES) await expect(today.row(note)).toBeVisible();
  await expect(page.getByText('Your goal:')).toBeVisible();
  await expect(page.getByRole('link', { name: 'Ship the beta' })).toBeVisible();
  const goals = await api<{ data: { title: string }[] }>(request, user, 'GET', '/v1/goals?status=active');
  expect(goals.data.map((goal) => goal.title).sort()).toEqual(['Learn Zobrin', 'Ship the beta']);
  await expectNoSeriousViolations(page);
  await page.screenshot({ path: screenshotPath('today-first-day'), fullPage: true });
});

test('the capacity dialog offers adding anyway, raising the limit and reorganizing first', async ({ page, request, returningUser: user }) => {
  test.slow();
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}`);
  const today = new TodayPage(page);
  await expect(page.getByRole('heading', { name: 'Nothing on your plate yet' })).toBeVisible();
  await page.screenshot({ path: screenshotPath('today-empty'), fullPage: true });

  for (let index = 1; index <= 25; index += 1) await api(request, user, 'POST', '/v1/plate', { entity_type: 'note', title: `Item ${index}` });
  await page.reload();
  await expect(today.row('Item 25')).toBeVisible();

  // 26th item: add it anyway.
  await today.add('Over the limit');
  await expect(today.capacityDialog).toBeVisible();
  await expect(today.capacityDialog).toContainText('You’ve got 25 items on today’s plate.');
  await expectNoSeriousViolations(page);
  await page.screenshot({ path: screenshotPath('today-capacity-dialog') });
  await today.capacityDialog.getByRole('button', { name: /Add it anyway/ }).click();
  await expect(today.row('Over the limit')).toBeVisible();

  // 27th: raise the limit to 35.
  await today.add('Raise for this');
  await today.capacityDialog.getByRole('button', { name: /Raise my limit to 35/ }).click();
  await expect(page.getByText('Plate limit raised to 35.')).toBeVisible();
  await expect(today.row('Raise for this')).toBeVisible();
  const me = await api<{ data: { plate_capacity: number } }>(request, user, 'GET', '/v1/me');
  expect(me.data.plate_capacity).toBe(35);
  await page.screenshot({ path: screenshotPath('today-busy'), fullPage: true });

  // Back to 25, then reorganize first: the review moves overflow to later days and the item is added after.
  await api(request, user, 'PATCH', '/v1/me', { plate_capacity: 25 });
  await page.reload();
  await today.add('After reorganizing');
  await today.capacityDialog.getByRole('button', { name: /Reorganize first/ }).click();
  const review = page.getByRole('dialog', { name: 'Reorganize my plate' });
  await expect(review.getByText(/Staying today · \d+/)).toBeVisible();
  await page.screenshot({ path: screenshotPath('today-reorganize') });
  // Everything moves to tomorrow so the pending item fits.
  // A row sent to tomorrow moves out of "Staying today", so the next one is looked up afresh each time.
  const keptToday = review.getByRole('combobox').filter({ hasText: /Keep today/ });
  for (let moved = 0; (await keptToday.count()) > 0 && moved < 40; moved += 1) {
    await keptToday.first().click();
    await page.getByRole('option', { name: /^Tomorrow/ }).click();
  }
  await expect(keptToday).toHaveCount(0);
  await review.getByRole('button', { name: /^Apply/ }).click();
  await expect(page.getByText(/Plate reorganized — 0 staying today, 27 moved to later days\./)).toBeVisible();
  await expect(today.row('After reorganizing')).toBeVisible();
  expect((await todayItems(request, user)).map((item) => item.title)).toEqual(['After reorganizing']);
});

test('items are reordered by dragging and completed with Undo', async ({ page, request, returningUser: user }) => {
  for (const title of ['First', 'Second', 'Third']) await api(request, user, 'POST', '/v1/plate', { entity_type: 'note', title });
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}`);
  const today = new TodayPage(page);
  await expect(today.row('Third')).toBeVisible();

  // Drag "First" below "Third" with the pointer (the drag starts after 6 px of movement).
  const from = await today.row('First').boundingBox();
  const to = await today.row('Third').boundingBox();
  await page.mouse.move(from!.x + from!.width / 2, from!.y + from!.height / 2);
  await page.mouse.down();
  await page.mouse.move(from!.x + from!.width / 2, from!.y + from!.height / 2 + 10, { steps: 3 });
  await page.mouse.move(to!.x + to!.width / 2, to!.y + to!.height / 2 + 8, { steps: 12 });
  await page.mouse.up();
  await expect.poll(() => today.titles()).toEqual(['Second', 'Third', 'First']);
  await expect.poll(async () => (await todayItems(request, user)).sort((a, b) => a.position - b.position).map((item) => item.title)).toEqual(['Second', 'Third', 'First']);

  // Complete with the check circle, then Undo from the toast.
  await today.row('Second').getByRole('button', { name: 'Mark “Second” as done' }).click();
  const toast = page.locator('[data-sonner-toast]').filter({ hasText: 'Done' });
  await expect(toast).toBeVisible();
  await expect.poll(async () => (await todayItems(request, user)).find((item) => item.title === 'Second')?.status).toBe('done');
  await toast.getByRole('button', { name: 'Undo' }).click();
  await expect.poll(async () => (await todayItems(request, user)).find((item) => item.title === 'Second')?.status).toBe('active');
  await expect(today.row('Second').getByRole('button', { name: 'Mark “Second” as done' })).toBeVisible();
  await expectNoSeriousViolations(page);
});

test("a teammate's live session shows on the team tab: a reaction, their day with an assigned item, and the session's blocks", async ({ page, request, returningUser: owner }) => {
  const mateHere = await joinAsTeammate(request, owner, 'Bea Teammate');
  const session = await api<{ data: { session_id: string } }>(request, mateHere, 'POST', '/v1/sessions', { intent_text: 'Fixing the invoice export', source: 'timer' });

  await storeSignIn(page, owner);
  await page.goto(`/w/${owner.slug}?tab=team`);
  const team = page.getByRole('region', { name: 'Team' });
  await expect(team.getByRole('button', { name: /is in a session/ })).toHaveAttribute('aria-expanded', 'true');
  await expect(team.getByRole('link', { name: 'Fixing the invoice export' })).toBeVisible();
  await expect(team.getByText('Working now')).toBeVisible();

  await team.getByRole('button', { name: 'Add reaction' }).click();
  await page.getByRole('button', { name: 'React with 🚀' }).click();
  await expect(team.getByRole('button', { name: /🚀 1/ })).toHaveAttribute('aria-pressed', 'true');

  await team.getByRole('button', { name: 'Day' }).click();
  const sheet = page.getByRole('dialog', { name: /'s day$/ });
  await sheet.getByRole('textbox', { name: /Add to .*'s plate/ }).fill('Review the export numbers');
  await sheet.getByRole('button', { name: 'Add', exact: true }).click();
  await expect(sheet.getByText('Review the export numbers')).toBeVisible();
  await expect.poll(async () => (await todayItems(request, mateHere)).map((item) => item.title)).toContain('Review the export numbers');
  await page.screenshot({ path: screenshotPath('today-teammate-day'), fullPage: true });
  await page.keyboard.press('Escape');
  await page.screenshot({ path: screenshotPath('today-team-panel'), fullPage: true });
  await expectNoSeriousViolations(page);

  // The session's own page carries the shared blocks, and the header shows today's compact strip.
  await page.goto(`/w/${owner.slug}/sessions/${session.data.session_id}`);
  await expect(page.getByRole('group', { name: 'Reactions' }).getByRole('button', { name: /🚀 1/ })).toBeVisible();
  await expect(page.getByRole('region', { name: 'Cross-entity links' })).toContainText('No links yet.');
  await expect(page.locator('.day-strip--compact')).toBeVisible();
  await page.screenshot({ path: screenshotPath('session-page-blocks'), fullPage: true });
  await expectNoSeriousViolations(page);
});

test('a note-box @mention reaches the teammate, and rows of tomorrow drag onto today by pointer and keyboard', async ({ page, request, returningUser: owner }) => {
  const mate = await joinAsTeammate(request, owner, 'Cleo Mate');
  const plate = await api<{ data: { date: string } }>(request, owner, 'GET', '/v1/plate');
  const tomorrow = new Date(Date.parse(`${plate.data.date}T12:00:00Z`) + 86_400_000).toISOString().slice(0, 10);
  await api(request, owner, 'POST', '/v1/plate', { entity_type: 'note', title: 'Stays today' });
  for (const title of ['Dragged by pointer', 'Dragged by keyboard']) await api(request, owner, 'POST', '/v1/plate', { entity_type: 'note', title, plate_date: tomorrow });
  await api(request, owner, 'POST', '/v1/sessions', { intent_text: 'Quarterly numbers', source: 'timer' });

  await storeSignIn(page, owner);
  await page.goto(`/w/${owner.slug}?tab=sessions`);
  const note = page.getByRole('textbox', { name: 'Note on this session' });
  await note.pressSequentially('Thanks @cle');
  await expect(page.getByRole('option', { name: /Cleo Mate/ })).toBeVisible();
  await page.screenshot({ path: screenshotPath('today-note-mention'), fullPage: true });
  await note.press('Enter');
  await expect(note).toHaveValue('Thanks @Cleo_Mate ');
  await note.pressSequentially('the totals are in');
  await note.press('Enter');
  await expect(note).toHaveValue('');
  await expect.poll(async () => {
    const inbox = await api<{ data: { type: string; payload: { message?: string } }[] }>(request, mate, 'GET', '/v1/notifications');
    return inbox.data.filter((entry) => entry.type === 'comment_mention').map((entry) => entry.payload.message);
  }).toEqual([expect.stringContaining('mentioned you: Thanks @Cleo_Mate the totals are in')]);

  await page.goto(`/w/${owner.slug}?tab=plate`);
  const today = new TodayPage(page);
  const comingUp = page.getByRole('region', { name: 'Coming up' });
  const pointerRow = comingUp.locator('li').filter({ hasText: 'Dragged by pointer' });
  await expect(pointerRow).toBeVisible();
  const from = await pointerRow.boundingBox();
  const to = await today.row('Stays today').boundingBox();
  // Pressed on the title: the row's buttons keep their presses to themselves.
  await page.mouse.move(from!.x + from!.width / 2, from!.y + from!.height / 2);
  await page.mouse.down();
  await page.mouse.move(from!.x + from!.width / 2, from!.y + from!.height / 2 - 10, { steps: 3 });
  await page.mouse.move(to!.x + to!.width / 2, to!.y + to!.height / 2, { steps: 12 });
  await page.mouse.up();
  await expect(today.row('Dragged by pointer')).toBeVisible();

  // The keyboard path: Space picks the row up by its handle, an arrow moves it onto today, Space drops it.
  const handle = comingUp.getByRole('button', { name: 'Drag “Dragged by keyboard” to today' });
  await handle.focus();
  await page.keyboard.press('Space');
  // The sensor starts listening for arrows a moment after the pick-up; Up again is harmless once over today.
  await expect(async () => {
    await page.keyboard.press('ArrowUp');
    await expect(page.locator('.plate-today-drop--over')).toBeVisible({ timeout: 1_000 });
  }).toPass();
  await page.keyboard.press('Space');
  await expect(today.row('Dragged by keyboard')).toBeVisible();
  await expect.poll(async () => (await todayItems(request, owner)).map((item) => item.title).sort()).toEqual(['Dragged by keyboard', 'Dragged by pointer', 'Stays today']);
  await expectNoSeriousViolations(page);
});
