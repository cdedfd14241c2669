// How the sessions page keeps up in a 10-person workspace of 100,000 sessions, measured inside Chromium with the
// Performance API: from a wheel turn over the list of 400 loaded rows to the first painted frame after the list
// scrolled, and from choosing a duration filter to the painted rows of the new answer (its data fetched and drawn).
import { type Page, expect, test } from '@playwright/test';
import { screenshotPath, storeSignIn } from '../support/fixtures';
import { completeOnboarding, newEmail, signInThroughApi } from '../support/server-api';
import { type Bench, figure, fillDatabase, installClock, iso, phrase, untilMeasured } from './bench-support';

const PEOPLE = 10;
const SESSIONS = 100_000;
/** One session every 90 minutes per person, the newest ending before now; they alternate 30 and 90 minutes. */
const EVERY_MS = 90 * 60_000;
const LOADED_ROWS = 400;
const ROUNDS = 30;
const GOAL_MS = 100;

/** The other nine people join the workspace; every person's sessions are written straight into the database. */
function fillWorkspace(workspaceId: string, ownerActorId: string, others: string[]): void {
  fillDatabase((db) => {
    const actors = [ownerActorId];
    const member = db.prepare("INSERT INTO members (actor_id, workspace_id, user_id, role, created_at) VALUES (?, ?, ?, 'member', ?)");
    for (const [n, email] of others.entries()) {
      const userId = db.prepare('SELECT user_id FROM users WHERE email = ?').get(email)!.user_id;
      member.run(`act_sessbench_${n}`, workspaceId, userId, iso(Date.now()));
      actors.push(`act_sessbench_${n}`);
    }
    const session = db.prepare(
      `INSERT INTO sessions (session_id, workspace_id, actor_id, intent_text, state, started_at, closed_at, user_tags_json, actual_duration_min, created_at, updated_at)
       VALUES (?, ?, ?, ?, 'closed', ?, ?, '[]', ?, ?, ?)`,
    );
    const perPerson = SESSIONS / PEOPLE;
    const newest = Date.now() - 2 * 3_600_000;
    for (const [a, actorId] of actors.entries()) {
      for (let n = 0; n < perPerson; n += 1) {
        const began = newest - n * EVERY_MS;
        const minutes = n % 2 === 0 ? 30 : 90;
        session.run(`ses_sessbench_${a}_${n}`, workspaceId, actorId, `${phrase(n, 3)} ${n}`, iso(began), iso(began + minutes * 60_000), minutes, iso(began), iso(began));
      }
    }
  });
}

const painted = (page: Page, count: number) => untilMeasured(page, 'sessionsBench', 'painted', count);

test('the sessions page scrolls and filters 100,000 sessions', async ({ page, request }) => {
  const user = await signInThroughApi(request, newEmail('sessionsbench'));
  await completeOnboarding(request, user.accessToken);
  const others: string[] = [];
  for (let n = 1; n < PEOPLE; n += 1) {
    const email = newEmail(`sessionsbench${n}`);
    await signInThroughApi(request, email);
    others.push(email);
  }
  fillWorkspace(user.workspaceId, user.actorId, others);
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/sessions?range=last_30`);
  const rows = page.getByTestId('session-row');
  await expect(rows.first()).toBeVisible();
  for (let loaded = 100; loaded <= LOADED_ROWS; loaded += 50) {
    await page.getByRole('button', { name: 'Load more' }).click();
    await expect(rows.first()).toHaveAttribute('aria-setsize', String(loaded));
  }
  await installClock(page, 'sessionsBench', true);

  // Wheel turns over the list, down and back up: the wheel starts the clock, the frame after the scroll stops it.
  const list = page.getByRole('region', { name: 'Sessions list' });
  await list.scrollIntoViewIfNeeded();
  const box = (await list.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  for (let round = 0; round < ROUNDS; round += 1) {
    await page.evaluate(() => {
      const bench = (window as unknown as { sessionsBench: Bench }).sessionsBench;
      let scrolled = false;
      document.addEventListener('wheel', (event) => (bench.since = event.timeStamp), { capture: true, once: true, passive: true });
      document.addEventListener('scroll', () => (scrolled = true), { capture: true, once: true });
      bench.waitFor = () => scrolled;
    });
    await page.mouse.wheel(0, round % 10 < 7 ? 600 : -600);
    await painted(page, round + 1);
  }
  const scrolls = await page.evaluate(() => (window as unknown as { sessionsBench: Bench }).sessionsBench.painted.splice(0));
  await page.screenshot({ path: screenshotPath('sessions-bench-scrolled') });

  // Duration filter, back and forth between "< 1h" and "1–4h": choosing the option starts the clock, the first
  // row of the new answer painted stops it.
  for (let round = 0; round < ROUNDS; round += 1) {
    const [option, duration] = round % 2 === 0 ? ['< 1h', '30m'] : ['1–4h', '1h 30m'];
    await page.getByRole('combobox', { name: 'Duration' }).click();
    const choice = page.getByRole('option', { name: option, exact: true });
    await expect(choice).toBeVisible();
    await page.evaluate((expected) => {
      const bench = (window as unknown as { sessionsBench: Bench }).sessionsBench;
      document.addEventListener('pointerup', (event) => (bench.since = event.timeStamp), { capture: true, once: true });
      bench.waitFor = () => {
        const first = document.querySelector('[data-testid="session-row"] .sessions-row__duration');
        return first?.textContent === expected && first.closest('li')?.getAttribute('aria-setsize') === '50';
      };
    }, duration);
    await choice.click();
    await painted(page, round + 1);
    await expect(rows.first().locator('.sessions-row__duration')).toHaveText(duration);
  }
  const filters = await page.evaluate(() => (window as unknown as { sessionsBench: Bench }).sessionsBench.painted);
  // Where the filter time goes: the listing reads' durations (Resource Timing).
  const reads = await page.evaluate(() =>
    performance.getEntriesByType('resource').filter((entry) => entry.name.includes('/v1/sessions?') && entry.name.includes('duration')).map((entry) => entry.duration),
  );
  await page.screenshot({ path: screenshotPath('sessions-bench-filtered') });

  console.log(`Sessions page, ${SESSIONS.toLocaleString('en')} sessions in a ${PEOPLE}-person workspace (${LOADED_ROWS} rows loaded):`);
  console.log(`  wheel to painted scroll    (${scrolls.length} turns)   p50 ${figure(scrolls, 50)}   p95 ${figure(scrolls, 95)}   goal ≤ ${GOAL_MS} ms`);
  console.log(`  filter to painted rows     (${filters.length} changes)  p50 ${figure(filters, 50)}   p95 ${figure(filters, 95)}   goal ≤ ${GOAL_MS} ms`);
  console.log(`    of which the listing read (${reads.length} reads)    p50 ${figure(reads, 50)}   p95 ${figure(reads, 95)}`);
});
