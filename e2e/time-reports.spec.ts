// Where time went: the sessions page pages through 300 sessions and fixes a day's times on the timeline, the
// session page makes a session private, the reports page switches tabs and exports its CSV and shows the time by
// department as a tree, and an insight is generated.
import fs from 'node:fs';
import AxeBuilder from '@axe-core/playwright';
import type { APIRequestContext, Page } from '@playwright/test';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import { seedClosedSessions } from './support/server-database';
import { teammateOf, type SignedInUser } from './support/server-api';

test.use({ timezoneId: 'UTC' });

const HOUR = 3_600_000;
const iso = (ms: number) => new Date(ms).toISOString();
const startOfTodayUtc = () => Date.parse(`${new Date().toISOString().slice(0, 10)}T00:00:00.000Z`);

async function expectNoSeriousAxeViolations(page: Page): Promise<void> {
  // The page's own content; the shared sidebar is checked by the layout's journeys.
  const results = await new AxeBuilder({ page }).include('main').analyze();
  const serious = results.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  expect(serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
}

async function serverSession(request: APIRequestContext, user: SignedInUser, id: string) {
  const answer = await request.get(`/v1/sessions/${id}`, { headers: { authorization: `Bearer ${user.accessToken}` } });
  return (await answer.json()).data as { started_at: string; closed_at: string; visibility: string };
}

test('filters the sessions list and pages through 300 sessions', async ({ page, returningUser: user }) => {
  test.setTimeout(120_000);
  // 300 ten-minute sessions, one every 25 minutes before the start of today (all within the last 7 days); every tenth chose no goal.
  const dayStart = startOfTodayUtc();
  seedClosedSessions(user.actorId, user.workspaceId, Array.from({ length: 300 }, (_, i) => ({
    intent_text: `Seeded session ${String(i + 1).padStart(3, '0')}`,
    started_at: iso(dayStart - (i + 1) * 25 * 60_000),
    closed_at: iso(dayStart - (i + 1) * 25 * 60_000 + 10 * 60_000),
    goal_selection: i % 10 === 0 ? 'none' : null,
  })));
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/sessions`);
  await expect(page.getByRole('heading', { name: 'Sessions', exact: true })).toBeVisible();
  // The list is virtualised: only the rows in view are in the page, each telling the list's length.
  const rows = page.getByTestId('session-row');
  const scroller = page.getByRole('region', { name: 'Sessions list' });
  await expect(rows.first()).toHaveAttribute('aria-setsize', '50');
  await expect(page.getByText('300 sessions')).toBeVisible();
  for (let shown = 100; shown <= 300; shown += 50) {
    await page.getByRole('button', { name: 'Load more' }).click();
    await expect(rows.first()).toHaveAttribute('aria-setsize', String(shown));
  }
  await expect(page.getByRole('button', { name: 'Load more' })).toHaveCount(0);
  expect(await rows.count()).toBeLessThan(40);
  // Keyboard: the list scrolls from its own focus, and selection survives rows leaving and re-entering the page.
  await page.getByRole('checkbox', { name: 'Select Seeded session 001' }).check();
  await scroller.focus();
  // Rows measured on the way may stop a long smooth scroll short of the end; End again finishes it.
  await expect(async () => {
    await page.keyboard.press('End');
    await expect(rows.last()).toContainText('Seeded session 300', { timeout: 1_000 });
  }).toPass();
  await expect(rows.last()).toHaveAttribute('aria-posinset', '300');
  await page.screenshot({ path: screenshotPath('sessions-list') });
  await expect(async () => {
    await page.keyboard.press('Home');
    await expect(page.getByRole('checkbox', { name: 'Select Seeded session 001' })).toBeChecked({ timeout: 1_000 });
  }).toPass();
  await expect(page.getByText('1 selected')).toBeVisible();
  await expectNoSeriousAxeViolations(page);
  await page.getByRole('button', { name: 'Clear', exact: true }).click();

  await page.getByRole('combobox', { name: 'Goal' }).click();
  await page.getByRole('option', { name: 'No goal (chosen)' }).click();
  await expect(page).toHaveURL(/goal_selection=none/);
  await expect(rows.first()).toHaveAttribute('aria-setsize', '30');
  await expect(page.getByText('30 sessions')).toBeVisible();

  // A closed row's pencil opens the time editor on that session.
  await rows.first().getByRole('button', { name: 'Edit session' }).click();
  await expect(page.getByRole('dialog', { name: 'Edit session' })).toBeVisible();
  await expect(page).toHaveURL(/edit_times=ses_/);
});

test('fixes a session’s start on the day timeline and moves the neighbour’s end with it', async ({ page, request, returningUser: user }) => {
  const yesterday = startOfTodayUtc() - 24 * HOUR;
  const [first, second] = seedClosedSessions(user.actorId, user.workspaceId, [
    { intent_text: 'Write the brief', started_at: iso(yesterday + 9 * HOUR), closed_at: iso(yesterday + 10 * HOUR) },
    { intent_text: 'Review the draft', started_at: iso(yesterday + 10.5 * HOUR), closed_at: iso(yesterday + 11.5 * HOUR) },
  ]);
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/sessions?view=timeline`);
  await page.getByRole('button', { name: 'Previous day (←)' }).click();
  const handle = page.getByLabel('Drag start of Review the draft');
  await expect(handle).toBeVisible();
  const box = (await handle.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  // 70 pixels an hour: one hour earlier lands at 09:30, inside the first session.
  await page.mouse.move(box.x + box.width / 2 - 35, box.y + box.height / 2, { steps: 5 });
  await page.mouse.move(box.x + box.width / 2 - 70, box.y + box.height / 2, { steps: 5 });
  await page.mouse.up();
  const dialog = page.getByRole('dialog', { name: 'Adjust adjacent session?' });
  await expect(dialog).toContainText("Confirm to also move the neighbour's edge to 09:30");
  await page.screenshot({ path: screenshotPath('sessions-timeline-adjust') });
  await dialog.getByRole('button', { name: 'Adjust both' }).click();
  await expect(page.getByText('Adjusted both sessions')).toBeVisible();
  const moved = await serverSession(request, user, second!);
  const neighbour = await serverSession(request, user, first!);
  expect(moved.started_at).toBe(iso(yesterday + 9.5 * HOUR));
  expect(neighbour.closed_at).toBe(iso(yesterday + 9.5 * HOUR));
  await expectNoSeriousAxeViolations(page);
});

test('makes a session private on its page', async ({ page, request, returningUser: user }) => {
  const yesterday = startOfTodayUtc() - 24 * HOUR;
  const [id] = seedClosedSessions(user.actorId, user.workspaceId, [
    { intent_text: 'Salary review', started_at: iso(yesterday + 14 * HOUR), closed_at: iso(yesterday + 15 * HOUR), user_tags: ['hr'] },
  ]);
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/sessions/${id}`);
  await expect(page.getByRole('heading', { name: 'Salary review' })).toBeVisible();
  await expect(page.getByText('1h', { exact: true })).toBeVisible();
  await page.getByRole('button', { name: 'Make private' }).click();
  await expect(page.getByRole('button', { name: 'Private' })).toBeVisible();
  expect((await serverSession(request, user, id!)).visibility).toBe('busy');
  await expectNoSeriousAxeViolations(page);
  await page.screenshot({ path: screenshotPath('session-page') });
});

test('reads reports, switches tabs and downloads the exact CSV, then generates an insight', async ({ page, returningUser: user }) => {
  const yesterday = startOfTodayUtc() - 24 * HOUR;
  seedClosedSessions(user.actorId, user.workspaceId, [
    { intent_text: 'Formula trap', started_at: iso(yesterday + 9 * HOUR), closed_at: iso(yesterday + 10.5 * HOUR), user_tags: ['=cmd'] },
    { intent_text: 'Plain work', started_at: iso(yesterday + 11 * HOUR), closed_at: iso(yesterday + 11.75 * HOUR) },
  ]);
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/reports`);
  await expect(page.getByRole('heading', { name: 'Reports', exact: true })).toBeVisible();
  await expect(page.getByRole('tab', { name: 'Time & Goals' })).toHaveAttribute('aria-selected', 'true');
  const figures = page.locator('.report-figures');
  await expect(figures).toContainText('Total time2h 15m');
  await expectNoSeriousAxeViolations(page);
  await page.screenshot({ path: screenshotPath('reports-summary'), fullPage: true });

  await page.getByRole('tab', { name: 'Estimation' }).click();
  await expect(page).toHaveURL(/tab=estimation/);
  await expect(page.getByText('Nothing estimated yet in this range.')).toBeVisible();
  await page.screenshot({ path: screenshotPath('reports-estimation') });
  await page.getByRole('tab', { name: 'Capacity' }).click();
  await expect(page).toHaveURL(/preset=next_14d/);
  await page.screenshot({ path: screenshotPath('reports-capacity') });
  // Tabs keep the range: back on the summary, the capacity tab's "Next 14d" goes back to the last 30 days.
  await page.getByRole('tab', { name: 'Time & Goals' }).click();
  await page.getByRole('combobox', { name: 'Range' }).click();
  await page.getByRole('option', { name: 'Last 30d' }).click();

  await page.getByRole('combobox', { name: 'Group by' }).click();
  await page.getByRole('option', { name: 'Tag' }).click();
  await expect(page).toHaveURL(/group_by=tag/);
  await expect(page.getByRole('rowheader', { name: '=cmd' })).toBeVisible();
  const downloading = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Export these rows as CSV' }).click();
  const download = await downloading;
  const today = new Date().toISOString().slice(0, 10);
  const from = new Date(Date.parse(`${today}T00:00:00Z`) - 29 * 24 * HOUR).toISOString().slice(0, 10);
  expect(download.suggestedFilename()).toBe(`zobrin-time-by-tag-me-${from}-to-${today}.csv`);
  const bytes = fs.readFileSync((await download.path())!);
  expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
  expect(bytes.subarray(3).toString('utf8')).toBe(
    'Report,Range,Scope,Grouped by,Rows,Filters\r\n' +
      `Time & Goals,${from} to ${today},Me,Tag,Flat,none\r\n` +
      '\r\n' +
      'Tag,Total hours,Total minutes,Intentional minutes,Reactive minutes,Sessions,Goal chosen minutes,Goal inferred minutes,Billable minutes,Cost (mixed currencies),Billable value (mixed currencies),Currency\r\n' +
      "'=cmd,1.50,90,0,90,1,0,0,0,,,\r\n" +
      'Untagged,0.75,45,0,45,1,0,0,0,,,\r\n',
  );

  // The insights page sums up the same week on request.
  await page.goto(`/w/${user.slug}/insights`);
  await expect(page.getByText('No insights yet.')).toBeVisible();
  await page.getByRole('button', { name: 'Generate' }).click();
  const insight = page.getByRole('article');
  await expect(insight).toContainText('WEEKLY SUMMARY');
  await expect(insight).toContainText('You closed 2 sessions this week, 2h 15m in all (1h 8m on average; the longest ran 1h 30m).');
  await expect(insight).toContainText('Link more sessions to a goal: most of this week was reactive work.');
  await expectNoSeriousAxeViolations(page);
  await page.screenshot({ path: screenshotPath('insights'), fullPage: true });
});

test('shows the time by department as a tree, parents before their sub-teams', async ({ page, request, returningUser: user }) => {
  const yesterday = startOfTodayUtc() - 24 * HOUR;
  const dana = await teammateOf(request, user, 'dana', 'Dana');
  const post = async (path: string, data: Record<string, unknown>) => {
    const answer = await request.post(`/v1${path}`, { headers: { authorization: `Bearer ${user.accessToken}` }, data });
    expect(answer.ok()).toBe(true);
    return (await answer.json()).data as { team_id: string };
  };
  // Company holds Engineering (which holds Platform) and Sales; Dana works in Platform, the owner in Sales.
  const company = await post('/teams', { name: 'Company' });
  const engineering = await post('/teams', { name: 'Engineering', parent_team_id: company.team_id });
  const platform = await post('/teams', { name: 'Platform', parent_team_id: engineering.team_id });
  const sales = await post('/teams', { name: 'Sales', parent_team_id: company.team_id });
  await post(`/teams/${platform.team_id}/members`, { actor_id: dana.actorId });
  await post(`/teams/${sales.team_id}/members`, { actor_id: user.actorId });
  seedClosedSessions(dana.actorId, user.workspaceId, [{ intent_text: 'Build pipeline', started_at: iso(yesterday + 9 * HOUR), closed_at: iso(yesterday + 10.5 * HOUR) }]);
  seedClosedSessions(user.actorId, user.workspaceId, [{ intent_text: 'Call a client', started_at: iso(yesterday + 11 * HOUR), closed_at: iso(yesterday + 11.75 * HOUR) }]);

  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/reports?group_by=team&scope=workspace`);
  await expect(page.getByRole('heading', { name: 'Time by department' })).toBeVisible();
  await expect(page.getByRole('combobox', { name: 'Group by' })).toHaveText('Department');
  const table = page.locator('.report-table tbody');
  await expect(table.getByRole('rowheader')).toHaveText(['Company', 'Engineering', 'Platform', 'Sales']);
  // Company's 2h 15m are all its sub-teams' (own 0m, three teams below); Platform sits two levels down.
  await expect(table.getByRole('row').first().getByRole('cell')).toHaveText(['0m', '3', '0m', '2h 15m', '2', '']);
  await expect(table.getByRole('rowheader', { name: 'Platform' })).toHaveCSS('padding-left', '40px');
  await expect(page.locator('.report-figures')).toContainText('Total time2h 15m');
  await expectNoSeriousAxeViolations(page);
  await page.getByRole('heading', { name: 'Time by department' }).scrollIntoViewIfNeeded();
  await page.screenshot({ path: screenshotPath('reports-department-tree') });
});
