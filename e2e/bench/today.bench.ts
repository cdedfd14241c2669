// How fast Today draws in a workspace of 5,000 sessions with 200 plate items over 14 days, measured inside
// Chromium with the Performance API: from the click on "Today" in the sidebar to the painted plate (its data
// fetched and drawn), and from the release of a pointer drag to the painted new order of today's list.
import { expect, test } from '@playwright/test';
import { screenshotPath, storeSignIn } from '../support/fixtures';
import { completeOnboarding, newEmail, signInThroughApi } from '../support/server-api';
import { type Bench, figure, fillDatabase, inOrder, insertClosedSessions, installClock, iso, phrase, untilMeasured, untilQuiet } from './bench-support';

const SESSIONS = 5_000;
const PLATE_ITEMS = 200;
const DAYS = 14;
/** The days run from a week ago to six days ahead. */
const FIRST_DAY_OFFSET = -7;
const ROUNDS = 12;
const GOAL_RENDER_MS = 300;
const GOAL_DRAG_MS = 100;

const dayFrom = (today: string, offset: number) => new Date(Date.parse(`${today}T12:00:00Z`) + offset * 86_400_000).toISOString().slice(0, 10);

/** The plate items (two of today's are meetings) and the sessions, written straight into the server's database. */
function fillWorkspace(workspaceId: string, actorId: string, today: string): number {
  let onToday = 0;
  fillDatabase((db) => {
    insertClosedSessions(db, { prefix: 'today', workspaceId, actorId }, SESSIONS);
    const item = db.prepare(
      `INSERT INTO plate_items (plate_item_id, workspace_id, actor_id, plate_date, title, status, position, entity_type, weight_min, original_weight_min,
                                event_starts_at, event_ends_at, source, created_at, updated_at)
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, 30, 30, ?, ?, ?, ?, ?)`,
    );
    const now = iso(Date.now());
    const positions = new Map<string, number>();
    for (let n = 0; n < PLATE_ITEMS; n += 1) {
      const offset = FIRST_DAY_OFFSET + (n % DAYS);
      const date = dayFrom(today, offset);
      const position = positions.get(date) ?? 0;
      positions.set(date, position + 1);
      const meeting = offset === 0 && position < 2;
      const startsAt = meeting ? iso(Date.parse(`${date}T00:00:00`) + (10 + position * 4) * 3_600_000) : null;
      const endsAt = startsAt ? iso(Date.parse(startsAt) + 3_600_000) : null;
      const status = offset < 0 && n % 3 === 0 ? 'done' : 'active';
      item.run(`pli_today_${n}`, workspaceId, actorId, date, `${phrase(n + 5, 3)} ${n}`, status, position, meeting ? 'calendar_event' : 'note',
        startsAt, endsAt, meeting ? 'calendar_sync' : 'manual', now, now);
      if (offset === 0 && !meeting) onToday += 1;
    }
  });
  return onToday;
}

const todayList = 'main ol[aria-label="Today\'s plate"]';

test('Today draws a busy plate and answers a drag', async ({ page, request }) => {
  const user = await signInThroughApi(request, newEmail('todaybench'));
  await completeOnboarding(request, user.accessToken);
  const plate = await (await request.get('/v1/plate', { headers: { Authorization: `Bearer ${user.accessToken}` } })).json();
  const starterNotes = (plate.data.today as unknown[]).length;
  const listed = fillWorkspace(user.workspaceId, user.actorId, plate.data.date as string) + starterNotes;
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/sessions`);
  await expect(page.getByRole('heading', { name: 'Sessions', exact: true })).toBeVisible();
  await untilQuiet(page);
  await installClock(page, 'todayBench');
  const nav = page.getByRole('navigation').first();

  // Sessions page → Today, again and again: the click starts the clock, the painted full list stops it.
  for (let round = 0; round < ROUNDS; round += 1) {
    await page.evaluate(({ selector, count }) => {
      const bench = (window as unknown as { todayBench: Bench }).todayBench;
      document.addEventListener('click', (event) => (bench.since = event.timeStamp), { capture: true, once: true });
      bench.waitFor = () => document.querySelectorAll(`${selector} > li`).length >= count;
    }, { selector: todayList, count: listed });
    await nav.getByRole('link', { name: 'Today' }).click();
    await untilMeasured(page, 'todayBench', 'painted', round + 1);
    await expect(page.locator(`${todayList} > li`)).toHaveCount(listed);
    if (round < ROUNDS - 1) {
      await nav.getByRole('link', { name: 'Sessions' }).click();
      await expect(page.locator(todayList)).toHaveCount(0);
    }
  }
  const renders = await page.evaluate(() => (window as unknown as { todayBench: { painted: number[] } }).todayBench.painted.splice(0));
  // Where the time goes: each server read's median duration over the opens (Resource Timing).
  const reads = await page.evaluate(() =>
    performance.getEntriesByType('resource').filter((entry) => entry.name.includes('/v1/')).map((entry) => [new URL(entry.name).pathname, entry.duration] as const),
  );

  await page.screenshot({ path: screenshotPath('today-bench-busy'), fullPage: true });

  // Drag the first of today's rows below the third; release starts the clock, the painted new first row stops it.
  const rows = page.locator(`${todayList} > li`);
  for (let round = 0; round < ROUNDS; round += 1) {
    const before = await rows.first().locator('.plate-row__title').innerText();
    const from = (await rows.nth(0).boundingBox())!;
    const to = (await rows.nth(2).boundingBox())!;
    await page.evaluate(({ selector, first }) => {
      const bench = (window as unknown as { todayBench: Bench }).todayBench;
      document.addEventListener('pointerup', (event) => (bench.since = event.timeStamp), { capture: true, once: true });
      bench.waitFor = () => document.querySelector(`${selector} > li .plate-row__title`)?.textContent !== first;
    }, { selector: todayList, first: before });
    const saved = page.waitForResponse((response) => response.request().method() === 'PATCH' && response.url().includes('/v1/plate/'));
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2 + 10, { steps: 3 });
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2 + 8, { steps: 12 });
    await page.mouse.up();
    await untilMeasured(page, 'todayBench', 'painted', round + 1);
    await expect(rows.first().locator('.plate-row__title')).not.toHaveText(before);
    await saved;
  }
  const drags = await page.evaluate(() => (window as unknown as { todayBench: { painted: number[] } }).todayBench.painted);

  console.log(`Today, ${SESSIONS.toLocaleString('en')} sessions and ${PLATE_ITEMS} plate items over ${DAYS} days (${listed} listed today):`);
  console.log(`  click to painted plate   (${renders.length} opens)   p50 ${figure(renders, 50)}   p95 ${figure(renders, 95)}   goal ≤ ${GOAL_RENDER_MS} ms`);
  console.log(`    each open, in order: ${inOrder(renders)} ms`);
  const byPath = new Map<string, number[]>();
  for (const [pathname, duration] of reads) byPath.set(pathname, [...(byPath.get(pathname) ?? []), duration]);
  const slowest = [...byPath].map(([pathname, durations]) => [pathname, figure(durations, 50)] as const).sort((a, b) => parseFloat(b[1]) - parseFloat(a[1])).slice(0, 5);
  console.log(`  slowest reads (p50): ${slowest.map(([pathname, time]) => `${pathname} ${time}`).join(', ')}`);
  console.log(`  drop to painted order    (${drags.length} drags)   p50 ${figure(drags, 50)}   p95 ${figure(drags, 95)}   goal ≤ ${GOAL_DRAG_MS} ms`);
  console.log(`    each drag, in order: ${inOrder(drags)} ms`);
});
