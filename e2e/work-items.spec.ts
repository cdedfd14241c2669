// Goals, tasks and projects in the browser: tasks created inline and moved through their statuses, a task page
// edited in place, a goal tracked by two key results and a duplicate merged into it, tasks bulk-added to a nearly full plate, a board
// card moved by mouse and keyboard, the flow of time.
import AxeBuilder from '@axe-core/playwright';
import type { APIRequestContext, Page } from '@playwright/test';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import { type SignedInUser, teammateOf } from './support/server-api';
import { seedClosedSessions } from './support/server-database';

/** Checks this feature's page and any open dialog or panel; the shared layout has its own checks. */
async function expectNoSeriousAxeViolations(page: Page): Promise<void> {
  const results = await new AxeBuilder({ page }).include('.work-page').include('[role="dialog"]').analyze();
  const serious = results.violations.filter((violation) => violation.impact === 'serious' || violation.impact === 'critical');
  expect(serious.map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`)).toEqual([]);
}

// Each journey walks a whole page; on a shared two-core machine that takes longer than the default minute.
test.describe.configure({ timeout: 180_000 });

async function api(request: APIRequestContext, user: SignedInUser, method: 'get' | 'post' | 'patch', url: string, data?: unknown) {
  const response = await request[method](`/v1${url}`, { headers: { Authorization: `Bearer ${user.accessToken}` }, data });
  expect(response.ok(), `${method} ${url}`).toBe(true);
  return ((await response.json()) as { data: any }).data;
}

test('tasks are created inline, cycle their status and are edited on their own page', async ({ page, request, returningUser }) => {
  const project = await api(request, returningUser, 'post', '/projects', { name: 'Website' });
  await storeSignIn(page, returningUser);
  await page.goto(`/w/${returningUser.slug}/tasks`);
  await expect(page.getByRole('heading', { name: 'Tasks', exact: true })).toBeVisible();
  await expect(page.getByRole('heading', { name: 'No tasks yet.' })).toBeVisible();

  await page.getByRole('button', { name: 'Create your first task' }).click();
  const title = page.getByRole('textbox', { name: 'Task title' });
  await title.fill('Draft the launch post');
  await title.press('Enter');
  await page.getByRole('button', { name: 'New task' }).click();
  await page.getByRole('combobox', { name: 'Project' }).last().click();
  await page.getByRole('option', { name: 'Website' }).click();
  await title.fill('Fix the pricing table');
  await title.press('Enter');
  const grid = page.getByRole('grid', { name: 'Tasks' });
  await expect(grid.getByRole('button', { name: /Fix the pricing table/ })).toBeVisible();
  await expect(grid.getByRole('button', { name: /Draft the launch post/ })).toBeVisible();

  // One click moves a task on: Open → In Progress → Done, and "Done" leaves the active list.
  const status = grid.getByRole('button', { name: /^Open — click to change to In Progress/ }).first();
  await status.click();
  await expect(grid.getByRole('button', { name: /^In Progress — click to change to Done/ })).toBeVisible();
  await grid.getByRole('button', { name: /^In Progress — click to change to Done/ }).click();
  await expect(grid.getByRole('button', { name: /^Open — click/ })).toHaveCount(1);
  await page.getByRole('radio', { name: 'All' }).click();
  await expect(page).toHaveURL(/status=all/);
  await expect(grid.getByRole('button', { name: /^Done — click to change to Open/ })).toBeVisible();

  await page.getByRole('radio', { name: 'By project' }).click();
  await expect(grid.getByText('No project')).toBeVisible();
  await expect(grid.getByText('Website', { exact: true }).first()).toBeVisible();
  await page.screenshot({ path: screenshotPath('tasks-grouped'), fullPage: true });
  await expectNoSeriousAxeViolations(page);

  // A focus sprint on a task goes through its plate item: the task is put on today's plate first.
  await grid.getByRole('row').filter({ hasText: 'Draft the launch post' }).getByRole('button', { name: 'Start focus session' }).click();
  await expect(page.getByRole('dialog', { name: 'Start Focus Mode' })).toBeVisible();
  await page.keyboard.press('Escape');
  await expect.poll(async () => ((await api(request, returningUser, 'get', '/plate')) as { today: { title: string }[] }).today.map((item) => item.title)).toContain('Draft the launch post');

  // The task page saves each field on its own.
  const task = (await api(request, returningUser, 'get', '/tasks')).find((row: { title: string }) => row.title === 'Fix the pricing table');
  await page.goto(`/w/${returningUser.slug}/tasks/${task.task_id}`);
  const titleField = page.getByRole('textbox', { name: 'Title' });
  await expect(titleField).toHaveValue('Fix the pricing table');
  await titleField.fill('Fix the pricing table on mobile');
  await titleField.press('Enter');
  await expect(page.getByRole('status').filter({ hasText: /Saved \d\d:\d\d/ })).toBeVisible();
  await page.getByRole('button', { name: 'Add a description...' }).click();
  await page.getByRole('textbox', { name: 'Description' }).fill('Columns overflow below 400 px.');
  await page.getByRole('textbox', { name: 'Description' }).blur();
  await page.getByRole('combobox', { name: 'Status' }).click();
  await page.getByRole('option', { name: 'In Progress' }).click();
  await page.getByRole('spinbutton', { name: 'Estimate (min)' }).fill('45');
  await page.getByRole('spinbutton', { name: 'Estimate (min)' }).blur();
  await page.getByLabel('Hard deadline').fill('2030-05-04');
  await page.getByLabel('Soft target').fill('2030-05-01');
  await expect(page.getByText('45m')).toBeVisible();
  await expect.poll(async () => (await api(request, returningUser, 'get', `/tasks/${task.task_id}`))).toMatchObject({
    title: 'Fix the pricing table on mobile',
    description: 'Columns overflow below 400 px.',
    status: 'in_progress',
    estimated_duration_min: 45,
    target_date: '2030-05-01',
    project_id: project.project_id,
  });
  await page.getByRole('button', { name: 'Activity' }).click();
  await expect(page.getByText('Status changed').first()).toBeVisible();

  // A teammate's session on the task shows there too, with who logged it.
  const mate = await teammateOf(request, returningUser, 'ines', 'Ines Vale');
  const mateSession = await api(request, mate, 'post', '/sessions', { intent_text: 'Check the table on a phone', task_id: task.task_id });
  await api(request, mate, 'post', `/sessions/${mateSession.session_id}/close`, {});
  const mateName = (await api(request, returningUser, 'get', '/team/members')).find((member: { actor_id: string }) => member.actor_id === mate.actorId).display_name;
  await page.reload();
  const mateRow = page.getByRole('list', { name: 'Sessions on this task' }).getByRole('listitem').filter({ hasText: 'Check the table on a phone' });
  await expect(mateRow).toContainText(mateName);
  await expect(mateRow.getByRole('link')).toHaveAttribute('href', `/w/${returningUser.slug}/sessions/${mateSession.session_id}`);
  await page.screenshot({ path: screenshotPath('task-page'), fullPage: true });
  await expectNoSeriousAxeViolations(page);
});

test('a goal with two key results shows their progress, in the tree and on its page, and takes in a duplicate by merge', async ({ page, request, returningUser }) => {
  await storeSignIn(page, returningUser);
  await page.goto(`/w/${returningUser.slug}/goals`);
  await expect(page.getByRole('heading', { name: 'Goals', exact: true })).toBeVisible();
  await page.getByRole('button', { name: 'Create your first goal' }).click();
  await page.getByRole('textbox', { name: 'Goal title' }).fill('Grow the newsletter');
  await page.getByRole('textbox', { name: 'Goal title' }).press('Enter');
  await page.getByRole('button', { name: 'Grow the newsletter' }).click();

  const panel = page.getByRole('dialog', { name: 'Edit goal details' });
  await panel.getByRole('combobox', { name: 'Mode' }).click();
  await page.getByRole('option', { name: 'Objective & Key Results' }).click();
  await expect(panel.getByText('No key results yet. Add one below to start tracking this objective.')).toBeVisible();

  await panel.getByRole('button', { name: 'Add key result' }).click();
  await panel.getByRole('textbox', { name: 'Key result', exact: true }).fill('Reach 200 subscribers');
  await panel.getByRole('spinbutton', { name: 'Target' }).fill('200');
  await panel.getByRole('button', { name: 'Add KR' }).click();
  await panel.getByRole('button', { name: 'Add key result' }).click();
  await panel.getByRole('textbox', { name: 'Key result', exact: true }).fill('Publish the welcome series');
  await panel.getByRole('combobox', { name: 'Measurement' }).click();
  await page.getByRole('option', { name: 'Done / Not done' }).click();
  await panel.getByRole('button', { name: 'Add KR' }).click();
  await expect(panel.getByRole('textbox', { name: 'Key result title' })).toHaveCount(2);

  await panel.getByRole('spinbutton', { name: 'now' }).fill('50');
  await panel.getByRole('spinbutton', { name: 'now' }).blur();
  await expect(panel.getByText('25%', { exact: true })).toBeVisible();
  await panel.getByRole('radio', { name: 'Done', exact: true }).click();
  // (25 + 100) / 2 rounds to 63.
  await expect(panel.getByText('63% from KRs')).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('treeitem').getByText('63%')).toBeVisible();
  await page.screenshot({ path: screenshotPath('goals-tree'), fullPage: true });
  await expectNoSeriousAxeViolations(page);

  const goal = (await api(request, returningUser, 'get', '/goals'))[0];
  await page.goto(`/w/${returningUser.slug}/goals/${goal.goal_id}`);
  await expect(page.getByRole('heading', { name: 'Grow the newsletter' })).toBeVisible();
  await page.getByRole('textbox', { name: 'New task' }).fill('Write the first issue');
  await page.getByRole('button', { name: 'Add task' }).click();
  await page.getByRole('button', { name: 'Mark Write the first issue done' }).click();
  await expect(page.getByRole('button', { name: 'Reopen Write the first issue' })).toBeVisible();
  await expect(page.getByText('Health')).toBeVisible();
  await page.screenshot({ path: screenshotPath('goal-page'), fullPage: true });
  await expectNoSeriousAxeViolations(page);

  // A duplicate goal is merged into this one: the dry run tells what moves, the merge moves it and archives the duplicate.
  const duplicate = await api(request, returningUser, 'post', '/goals', { title: 'Newsletter growth' });
  const stray = await api(request, returningUser, 'post', '/tasks', { title: 'Pick a newsletter tool', goal_id: duplicate.goal_id });
  await page.goto(`/w/${returningUser.slug}/goals`);
  await page.getByRole('button', { name: 'Merge', exact: true }).click();
  const merge = page.getByRole('dialog', { name: 'Merge goals' });
  await merge.getByRole('checkbox', { name: 'Grow the newsletter' }).click();
  await merge.getByRole('checkbox', { name: 'Newsletter growth' }).click();
  // The goal picked first is the one kept.
  await expect(merge.getByRole('button', { name: 'Keep ✓' })).toHaveCount(1);
  const plan = merge.getByRole('status');
  await expect(plan).toContainText('Keep “Grow the newsletter” and archive 1 other goal.');
  await expect(plan).toContainText('Moves to the kept goal: 1 task');
  await merge.getByRole('button', { name: 'Merge 1 goal' }).click();
  await expect(page.getByText('Merged 1 goal into "Grow the newsletter"')).toBeVisible();
  expect((await api(request, returningUser, 'get', `/tasks/${stray.task_id}`)).goal_id).toBe(goal.goal_id);
  expect((await api(request, returningUser, 'get', '/goals')).map((each: { title: string }) => each.title)).toEqual(['Grow the newsletter']);
});

test('bulk-adding tasks to a nearly full plate says by how much it would overflow, and adds what fits', async ({ page, request, returningUser }) => {
  for (const title of ['Call the printer', 'Book the venue', 'Send the invites']) await api(request, returningUser, 'post', '/tasks', { title });
  for (let n = 1; n <= 24; n += 1) await api(request, returningUser, 'post', '/plate', { entity_type: 'note', title: `Note ${n}` });
  await storeSignIn(page, returningUser);
  await page.goto(`/w/${returningUser.slug}/tasks`);
  const grid = page.getByRole('grid', { name: 'Tasks' });
  for (const title of ['Call the printer', 'Book the venue', 'Send the invites']) await grid.getByRole('checkbox', { name: `Select ${title}` }).click();
  const bulk = page.getByRole('toolbar', { name: 'Selected tasks' });
  await expect(bulk).toContainText('3 selected');
  await bulk.getByRole('button', { name: 'Add to plate' }).click();
  await expect(page.getByText('Would overflow plate by 2 — deselect tasks or remove items from today\'s plate.')).toBeVisible();
  for (const title of ['Book the venue', 'Send the invites']) await grid.getByRole('checkbox', { name: `Select ${title}` }).click();
  await bulk.getByRole('button', { name: 'Add to plate' }).click();
  await expect(page.getByText('Added 1 task to today’s plate')).toBeVisible();
  const plate = (await api(request, returningUser, 'get', '/plate')) as { today: { title: string }[] };
  expect(plate.today).toHaveLength(25);
  expect(plate.today.map((item) => item.title)).toContain('Call the printer');
});

test('a board card moves across columns by mouse and by keyboard, the timeline draws its dependency, the flow its time', async ({ page, request, returningUser }) => {
  const project = await api(request, returningUser, 'post', '/projects', { name: 'Mobile app' });
  const first = await api(request, returningUser, 'post', '/tasks', { title: 'Design the sign-up screen', project_id: project.project_id });
  const second = await api(request, returningUser, 'post', '/tasks', { title: 'Build the sign-up screen', project_id: project.project_id });
  await api(request, returningUser, 'post', `/tasks/${first.task_id}/relationships`, { target_task_id: second.task_id, relationship_type: 'blocks' });
  await storeSignIn(page, returningUser);
  await page.goto(`/w/${returningUser.slug}/projects?view=board`);

  const column = (name: string) => page.getByRole('region', { name: `${name} column` });
  const card = (title: string) => page.getByRole('button', { name: new RegExp(`T-\\d+ ${title}`) });
  await expect(column('Open').getByText('Design the sign-up screen')).toBeVisible();

  // Mouse: past the 8 px threshold, then onto the In Progress column.
  const from = await card('Design the sign-up screen').boundingBox();
  const to = await column('In Progress').boundingBox();
  await page.mouse.move(from!.x + 20, from!.y + from!.height / 2);
  await page.mouse.down();
  await page.mouse.move(from!.x + 40, from!.y + from!.height / 2, { steps: 4 });
  await page.mouse.move(to!.x + to!.width / 2, to!.y + 60, { steps: 12 });
  await page.mouse.up();
  await expect(column('In Progress').getByText('Design the sign-up screen')).toBeVisible();
  await expect.poll(async () => (await api(request, returningUser, 'get', `/tasks/${first.task_id}`)).status).toBe('in_progress');

  // Keyboard: Space lifts the card, an arrow takes it one column right, Space drops it; twice, to reach Done.
  const announcement = page.locator('[id^="DndLiveRegion"]');
  for (const [status, label] of [['in_progress', 'In Progress'], ['done', 'Done']]) {
    await card('Build the sign-up screen').focus();
    await page.keyboard.press('Space');
    // The sensor listens for arrows only once the card is lifted (pressed), as a user would see it.
    await expect(card('Build the sign-up screen')).toHaveAttribute('aria-pressed', 'true');
    await page.keyboard.press('ArrowRight');
    await expect(announcement).toContainText(`Build the sign-up screen is over the ${label} column.`);
    await page.keyboard.press('Space');
    await expect.poll(async () => (await api(request, returningUser, 'get', `/tasks/${second.task_id}`)).status).toBe(status);
    // The next lift starts from where the board now draws the card, not from its old column.
    await expect(column(label).getByText('Build the sign-up screen')).toBeVisible();
  }
  await page.screenshot({ path: screenshotPath('projects-board'), fullPage: true });
  await expectNoSeriousAxeViolations(page);

  await page.getByRole('radio', { name: 'Timeline' }).click();
  await page.getByRole('combobox', { name: 'Member' }).click();
  await page.getByRole('option', { name: 'All Members' }).click();
  const chart = page.getByRole('group', { name: 'Timeline' });
  await expect(chart).toBeVisible();
  await expect(chart.locator('path[marker-end]')).toHaveCount(1);
  await page.screenshot({ path: screenshotPath('projects-timeline'), fullPage: true });
  await expectNoSeriousAxeViolations(page);

  // Flow: yesterday's 90 planned and 30 reactive minutes on the project, from the user to it.
  const yesterday = Date.now() - 86_400_000;
  const at = (minutes: number) => new Date(yesterday + minutes * 60_000).toISOString();
  seedClosedSessions(returningUser.actorId, returningUser.workspaceId, [
    { intent_text: 'Sketch the screens', started_at: at(0), closed_at: at(90), project_id: project.project_id, work_mode_override: 'planned' },
    { intent_text: 'Answer the review', started_at: at(100), closed_at: at(130), project_id: project.project_id, work_mode_override: 'reactive' },
  ]);
  await page.getByRole('radio', { name: 'Flow' }).click();
  const flow = page.getByRole('figure', { name: 'Who spends time on which projects' });
  await expect(flow.getByRole('listitem')).toHaveText([`${returningUser.displayName} → Mobile app: 2h`]);
  await page.getByRole('radio', { name: 'Intentional / Reactive' }).click();
  await expect(flow.getByRole('listitem')).toHaveText([
    `${returningUser.displayName} → Mobile app: 1h 30m intentional`,
    `${returningUser.displayName} → Mobile app: 30m reactive`,
  ]);
  await page.screenshot({ path: screenshotPath('projects-flow'), fullPage: true });
  await expectNoSeriousAxeViolations(page);
});
