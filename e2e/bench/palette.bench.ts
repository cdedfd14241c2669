// How fast the start palette answers typing in a workspace of 5,000 sessions and 1,000 tasks, measured inside
// Chromium with the Performance API: each character typed into it to the next painted frame (p50/p95), Ctrl+K to
// the open palette's frame, and the time from the last keystroke to the server's results on screen, less the
// palette's typing pause.
import { test } from '@playwright/test';
import { storeSignIn } from '../support/fixtures';
import { completeOnboarding, newEmail, signInThroughApi } from '../support/server-api';
import { figure, fillDatabase, insertClosedSessions, iso, phrase } from './bench-support';

const SESSIONS = 5_000;
const TASKS = 1_000;
/** The palette waits this long after the last keystroke before searching (PALETTE_DEBOUNCE_MS). */
const TYPING_PAUSE_MS = 200;
const QUERIES = ['budget review', 'launch plan', 'roadmap', 'invoice api', 'hiring', 'research notes', 'billing migration', 'design system'];

/** Writes the sessions and tasks straight into the server's database, as years of use would have. */
function fillWorkspace(workspaceId: string, actorId: string): void {
  fillDatabase((db) => {
    insertClosedSessions(db, { prefix: 'palette', workspaceId, actorId }, SESSIONS);
    const firstNumber = Number(db.prepare('SELECT COALESCE(MAX(human_number), 0) AS n FROM tasks WHERE workspace_id = ?').get(workspaceId)!.n) + 1;
    const task = db.prepare(
      'INSERT INTO tasks (task_id, workspace_id, human_number, title, created_by_actor_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
    );
    const now = iso(Date.now());
    for (let n = 0; n < TASKS; n += 1) task.run(`tsk_palette_${n}`, workspaceId, firstNumber + n, `${phrase(n + 11, 4)} task ${n}`, actorId, now, now);
  });
}

test('the start palette answers typing in a large workspace', async ({ page, request }) => {
  const user = await signInThroughApi(request, newEmail('palette'));
  await completeOnboarding(request, user.accessToken);
  fillWorkspace(user.workspaceId, user.actorId);
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}`);
  // The layout (and with it the Ctrl+K handler) loads on demand: wait until the header is on screen.
  await page.getByRole('region', { name: 'Start a session' }).waitFor();

  // Every keydown's time to the next painted frame: the frame callback runs before the paint, the task
  // queued from it runs after, so its time is when the frame was on screen.
  await page.evaluate(() => {
    const keystrokes: number[] = [];
    const opens: number[] = [];
    const mutations: number[] = [];
    Object.assign(window, { paletteBench: { keystrokes, opens, mutations, lastKey: 0 } });
    document.addEventListener('keydown', (event) => {
      const bench = (window as unknown as { paletteBench: { lastKey: number } }).paletteBench;
      bench.lastKey = event.timeStamp;
      // A character typed into the palette's field is a keystroke; Ctrl+K opening it is timed on its own.
      const typed = event.key.length === 1 && !event.ctrlKey && (event.target as Element | null)?.getAttribute('role') === 'combobox';
      const opening = event.ctrlKey && event.key === 'k';
      if (!typed && !opening) return;
      const into = typed ? keystrokes : opens;
      requestAnimationFrame(() => setTimeout(() => into.push(performance.now() - event.timeStamp), 0));
    }, true);
    new MutationObserver(() => mutations.push(performance.now())).observe(document.body, { subtree: true, childList: true, characterData: true });
  });

  const field = page.getByRole('combobox', { name: 'Start or find' });
  const answers: number[] = [];
  for (const [round, query] of [...QUERIES, ...QUERIES].entries()) {
    await page.keyboard.press('Control+k');
    await field.waitFor();
    const searched = page.waitForResponse((response) => response.url().includes('/v1/search?') && response.url().includes(encodeURIComponent(query.split(' ').at(-1)!)));
    await field.pressSequentially(query, { delay: 60 });
    await searched;
    await page.getByRole('listbox', { name: 'Results' }).getByRole('option').first().waitFor();
    // Two frames after the answer arrived, the last change the palette made is its drawing of the results.
    const answer = await page.evaluate(
      () =>
        new Promise<number>((resolve) =>
          requestAnimationFrame(() =>
            requestAnimationFrame(() => {
              const bench = (window as unknown as { paletteBench: { mutations: number[]; lastKey: number } }).paletteBench;
              resolve(bench.mutations.at(-1)! - bench.lastKey);
            }),
          ),
        ),
    );
    if (round >= QUERIES.length / 2) answers.push(answer - TYPING_PAUSE_MS);
    await page.keyboard.press('Escape');
    await field.waitFor({ state: 'hidden' });
  }
  const { keystrokes, opens } = await page.evaluate(() => (window as unknown as { paletteBench: { keystrokes: number[]; opens: number[] } }).paletteBench);

  console.log(`start palette, ${SESSIONS.toLocaleString('en')} sessions and ${TASKS.toLocaleString('en')} tasks:`);
  console.log(`  keystroke to next frame  (${keystrokes.length} keys)    p50 ${figure(keystrokes, 50)}   p95 ${figure(keystrokes, 95)}   goal p95 ≤ 100 ms`);
  console.log(`  Ctrl+K to the open palette's frame  (${opens.length} opens)    p50 ${figure(opens, 50)}   p95 ${figure(opens, 95)}`);
  console.log(`  results on screen after the ${TYPING_PAUSE_MS} ms pause (${answers.length} queries)  p50 ${figure(answers, 50)}   p95 ${figure(answers, 95)}`);
});
