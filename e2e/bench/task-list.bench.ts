// How the task list answers in a workspace of 10,000 tasks, and how fast the timeline draws 500 tasks with
// dependencies, measured inside Chromium with the Performance API: from the click on a sort column or a status
// tab to the painted new first rows, from a scroll to the next frame and to the painted rows of the new place,
// and from the click on "Timeline" to the drawn chart.
import { type Page, expect, test } from '@playwright/test';
import { screenshotPath, storeSignIn } from '../support/fixtures';
import { completeOnboarding, newEmail, signInThroughApi } from '../support/server-api';
import { type Bench, type Database, figure, fillDatabase, inOrder, installClock, iso, phrase, untilMeasured } from './bench-support';

const TASKS = 10_000;
const PROJECTS = 40;
const GANTT_TASKS = 500;
const GANTT_PROJECTS = 8;
const DEPENDENCIES = 120;
const ROUNDS = 12;
const SCROLLS = 30;
const GOAL_CHANGE_MS = 100;
const GOAL_GANTT_MS = 200;
const STATUSES = ['pending', 'in_progress', 'done', 'cancelled'];

interface TaskOwner {
  prefix: string;
  workspaceId: string;
  actorId: string;
}

/** `count` projects and `count` tasks over the past year, spread over the projects (every seventh has none). */
function insertTasks(db: Database, owner: TaskOwner, projects: number, count: number, withDates: boolean): string[] {
  const now = Date.now();
  const project = db.prepare(
    `INSERT INTO projects (project_id, workspace_id, name, color, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, '#6C8664', ?, ?, ?)`,
  );
  for (let n = 0; n < projects; n += 1) project.run(`prj_${owner.prefix}_${n}`, owner.workspaceId, `${phrase(n + 11, 2)} ${n}`, owner.actorId, iso(now), iso(now));
  const task = db.prepare(
    `INSERT INTO tasks (task_id, workspace_id, human_number, title, status, project_id, assignee_id, due_date, estimated_duration_min,
                        created_by_actor_id, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, 30, ?, ?, ?)`,
  );
  const ids: string[] = [];
  for (let n = 0; n < count; n += 1) {
    const id = `tsk_${owner.prefix}_${n}`;
    const created = withDates ? now - (n % 60) * 86_400_000 : now - (count - n) * 3_000_000;
    const due = withDates && n % 3 === 0 ? iso(created + (5 + (n % 20)) * 86_400_000) : null;
    task.run(id, owner.workspaceId, n + 1, `${phrase(n, 3)} ${n}`, STATUSES[n % 4], n % 7 === 0 ? null : `prj_${owner.prefix}_${n % projects}`,
      owner.actorId, due, owner.actorId, iso(created), iso(created));
    ids.push(id);
  }
  return ids;
}

const painted = (page: Page, count: number) => untilMeasured(page, 'listBench', 'painted', count);
const takePainted = (page: Page) => page.evaluate(() => (window as unknown as { listBench: Bench }).listBench.painted.splice(0));

const FIRST_TITLE = '.task-list__scroll .task-row:not(.task-row--pending) .task-row__title';
const FIRST_STATUS = '.task-list__scroll .task-row:not(.task-row--pending) .task-row__status';

/** Arms the clock for the next click: done when `selector`'s first match reads other than `before` (or equals `expected`). */
async function armForClick(page: Page, selector: string, text: { before?: string; expected?: string }): Promise<void> {
  await page.evaluate(({ selector, text }) => {
    const bench = (window as unknown as { listBench: Bench }).listBench;
    document.addEventListener('click', (event) => (bench.since = event.timeStamp), { capture: true, once: true });
    bench.waitFor = () => {
      const now = document.querySelector(selector)?.textContent ?? null;
      if (now === null || document.querySelector('.task-list__scroll .task-row--pending')) return false;
      return text.expected !== undefined ? now === text.expected : now !== text.before;
    };
  }, { selector, text });
}

/** Each server read's median duration so far (Resource Timing), slowest first: where the time goes. */
async function serverReads(page: Page): Promise<string> {
  const reads = await page.evaluate(() =>
    performance.getEntriesByType('resource').filter((entry) => entry.name.includes('/v1/')).map((entry) => [new URL(entry.name).pathname, entry.duration] as const),
  );
  const byPath = new Map<string, number[]>();
  for (const [pathname, duration] of reads) byPath.set(pathname, [...(byPath.get(pathname) ?? []), duration]);
  const medians = [...byPath].map(([pathname, durations]) => [pathname, figure(durations, 50)] as const);
  return medians.sort((a, b) => parseFloat(b[1]) - parseFloat(a[1])).slice(0, 4).map(([pathname, time]) => `${pathname} ${time}`).join(', ');
}

test('the task list answers on 10,000 tasks and the timeline draws 500', async ({ page, request }) => {
  const user = await signInThroughApi(request, newEmail('listbench'));
  await completeOnboarding(request, user.accessToken);
  fillDatabase((db) => void insertTasks(db, { prefix: 'list', workspaceId: user.workspaceId, actorId: user.actorId }, PROJECTS, TASKS, false));
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/tasks`);
  const grid = page.getByRole('grid', { name: 'Tasks' });
  await expect(grid.locator(FIRST_TITLE).first()).toBeVisible();
  await installClock(page, 'listBench');

  // One sort first, unmeasured: the page has just loaded, and a click then waits behind its start-up work.
  const cold = await grid.locator(FIRST_TITLE).first().innerText();
  await grid.getByRole('button', { name: /^Title/ }).click();
  await expect(grid.locator(FIRST_TITLE).first()).not.toHaveText(cold);

  // Sort: the "Title" column flips its direction on every click; the painted new first row stops the clock.
  for (let round = 0; round < ROUNDS; round += 1) {
    const before = await grid.locator(FIRST_TITLE).first().innerText();
    await armForClick(page, FIRST_TITLE, { before });
    await grid.getByRole('button', { name: /^Title/ }).click();
    await painted(page, round + 1);
    await expect(grid.locator(FIRST_TITLE).first()).not.toHaveText(before);
  }
  const sorts = await takePainted(page);

  // Filter: the "Done" and "Open" status tabs in turn; the first row's painted status stops the clock.
  for (let round = 0; round < ROUNDS; round += 1) {
    const [tab, label] = round % 2 === 0 ? ['Done', 'Done'] : ['Open', 'Open'];
    await armForClick(page, FIRST_STATUS, { expected: label });
    await page.getByRole('radio', { name: tab, exact: true }).click();
    await painted(page, round + 1);
    await expect(grid.locator(FIRST_STATUS).first()).toHaveText(label);
  }
  const filters = await takePainted(page);
  const reads = await serverReads(page);
  await page.screenshot({ path: screenshotPath('task-list-bench'), fullPage: true });

  // Scroll: a wheel turn far down the open tasks; the next frame, then the painted rows of the pages it needs.
  await page.evaluate(() => {
    const bench = (window as unknown as { listBench: Bench & { frames: number[]; filled: number[] } }).listBench;
    const settled = (list: number[], since: number) => {
      list.push(performance.now() - since);
      bench.measured?.();
    };
    bench.frames = [];
    bench.filled = [];
    const scroller = document.querySelector('.task-list__scroll')!;
    scroller.addEventListener('scroll', (event) => {
      const since = event.timeStamp;
      requestAnimationFrame(() => setTimeout(() => settled(bench.frames, since), 0));
      const filled = () => {
        if (document.querySelector('.task-list__scroll .task-row--pending')) return requestAnimationFrame(filled);
        setTimeout(() => settled(bench.filled, since), 0);
      };
      requestAnimationFrame(filled);
    });
  });
  const list = grid.locator('.task-list__scroll');
  const box = (await list.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  for (let round = 0; round < SCROLLS; round += 1) {
    await page.mouse.wheel(0, 2_400);
    await untilMeasured(page, 'listBench', 'filled', round + 1);
    await expect(grid.locator('.task-row--pending')).toHaveCount(0);
  }
  const { frames, filled } = await page.evaluate(() => {
    const bench = (window as unknown as { listBench: { frames: number[]; filled: number[] } }).listBench;
    return { frames: bench.frames, filled: bench.filled };
  });

  // The timeline: another workspace of 500 tasks in eight projects with 120 dependencies, opened from the list view.
  const planner = await signInThroughApi(request, newEmail('ganttbench'));
  await completeOnboarding(request, planner.accessToken);
  fillDatabase((db) => {
    const ids = insertTasks(db, { prefix: 'gantt', workspaceId: planner.workspaceId, actorId: planner.actorId }, GANTT_PROJECTS, GANTT_TASKS, true);
    const link = db.prepare(
      `INSERT INTO task_relationships (task_relationship_id, workspace_id, relationship_type, source_task_id, target_task_id, created_by_actor_id, created_at)
       VALUES (?, ?, ?, ?, ?, ?, ?)`,
    );
    for (let n = 0; n < DEPENDENCIES; n += 1) {
      link.run(`trl_gantt_${n}`, planner.workspaceId, n % 2 === 0 ? 'blocks' : 'depends_on', ids[n * 4]!, ids[n * 4 + 3]!, planner.actorId, iso(Date.now()));
    }
  });
  await storeSignIn(page, planner);
  await page.goto(`/w/${planner.slug}/projects`);
  await expect(page.getByRole('radio', { name: 'Timeline' })).toBeVisible();
  await installClock(page, 'listBench');
  for (let round = 0; round < ROUNDS; round += 1) {
    await page.evaluate((height) => {
      const bench = (window as unknown as { listBench: Bench }).listBench;
      document.addEventListener('click', (event) => (bench.since = event.timeStamp), { capture: true, once: true });
      // Drawn: the chart holds every row's height, and the bars and arrows in view are on it.
      bench.waitFor = () =>
        Number(document.querySelector('.gantt__chart')?.getAttribute('height')) >= height &&
        document.querySelectorAll('.gantt__chart .gantt__bar').length > 0 &&
        document.querySelectorAll('.gantt__chart > path').length > 0;
    }, GANTT_TASKS * 36);
    await page.getByRole('radio', { name: 'Timeline' }).click();
    await painted(page, round + 1);
    await expect(page.getByRole('group', { name: 'Timeline' })).toBeVisible();
    if (round === 0) await page.screenshot({ path: screenshotPath('gantt-bench') });
    await page.getByRole('radio', { name: 'List' }).click();
    await expect(page.getByRole('group', { name: 'Timeline' })).toHaveCount(0);
  }
  const gantts = await takePainted(page);
  const ganttReads = await serverReads(page);

  console.log(`Task list, ${TASKS.toLocaleString('en')} tasks in ${PROJECTS} projects:`);
  console.log(`  sort click to painted rows     (${sorts.length})   p50 ${figure(sorts, 50)}   p95 ${figure(sorts, 95)}   goal ≤ ${GOAL_CHANGE_MS} ms`);
  console.log(`    each sort, in order: ${inOrder(sorts)} ms`);
  console.log(`  filter click to painted rows   (${filters.length})   p50 ${figure(filters, 50)}   p95 ${figure(filters, 95)}   goal ≤ ${GOAL_CHANGE_MS} ms`);
  console.log(`    each filter, in order: ${inOrder(filters)} ms`);
  console.log(`  slowest reads (p50): ${reads}`);
  console.log(`  scroll to next frame           (${frames.length})   p50 ${figure(frames, 50)}   p95 ${figure(frames, 95)}`);
  console.log(`  scroll to painted new rows     (${filled.length})   p50 ${figure(filled, 50)}   p95 ${figure(filled, 95)}`);
  console.log(`Timeline, ${GANTT_TASKS} tasks with ${DEPENDENCIES} dependencies:`);
  console.log(`  click to drawn chart           (${gantts.length})   p50 ${figure(gantts, 50)}   p95 ${figure(gantts, 95)}   goal ≤ ${GOAL_GANTT_MS} ms`);
  console.log(`  slowest reads (p50): ${ganttReads}`);
});
