// How the document editor copes with a long document in Chromium: a 50-page document (about 25,000 words)
// opened from a fresh page load until the frame holding its last paragraph is painted, with the page's own
// marks of the phases on the way, and each keystroke's time to the next painted frame while typing into it
// (Performance API in the page). ZOBRIN_BENCH_PROFILE=1 also writes Chromium CPU profiles of the last open and
// of the typing to test-artifacts/bench/.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { type Page, test } from '@playwright/test';
import { storeSignIn } from '../support/fixtures';
import { completeOnboarding, newEmail, signInThroughApi } from '../support/server-api';

const PARAGRAPHS = 500;
const WORDS_PER_PARAGRAPH = 50;
const OPENS = 5;
const TYPED = 'The quick review of the budget moved to Friday, after the launch plan. ';
const WORDS = ['budget', 'review', 'launch', 'design', 'roadmap', 'invoice', 'hiring', 'research', 'migration', 'billing',
  'customer', 'support', 'security', 'pricing', 'notes', 'metrics', 'release', 'system', 'backlog', 'plan'];

/** The editor page's marks, in the order they come on a quiet open. */
const PHASES = ['chunk', 'read', 'socket-open', 'synced', 'editor'];
const PROFILE = Boolean(process.env.ZOBRIN_BENCH_PROFILE);
const profileDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'test-artifacts', 'bench');

/** Runs `work` under Chromium's CPU profiler and writes the profile as `name`.cpuprofile (DevTools opens it). */
async function profiled<T>(page: Page, name: string, work: () => Promise<T>): Promise<T> {
  if (!PROFILE) return work();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  const result = await work();
  const { profile } = await cdp.send('Profiler.stop');
  fs.mkdirSync(profileDir, { recursive: true });
  fs.writeFileSync(path.join(profileDir, `${name}.cpuprofile`), JSON.stringify(profile));
  await cdp.detach();
  return result;
}

/**
 * Waits in the page for the last paragraph to be in the editor, then for the frame that shows it: the check
 * runs in each frame's callback, before that frame is painted, and the task queued from it runs after the
 * paint. Answers that time and the first time of each of the page's marks.
 */
function lastParagraphDrawn(): Promise<{ drawnAt: number; marks: Record<string, number>; reads: [string, number, number][] }> {
  return new Promise((resolve) => {
    const check = () => {
      if (!document.querySelector('[aria-label="Document text"]')?.textContent?.includes('the end marker.')) {
        requestAnimationFrame(check);
        return;
      }
      setTimeout(() => {
        const marks: Record<string, number> = {};
        for (const mark of performance.getEntriesByType('mark')) marks[mark.name] ??= mark.startTime;
        const reads = (performance.getEntriesByType('resource') as PerformanceResourceTiming[])
          .filter((entry) => entry.name.includes('/v1/'))
          .map((entry): [string, number, number] => [new URL(entry.name).pathname.replace(/[^/]{20,}/g, ':id'), entry.startTime, entry.responseEnd]);
        resolve({ drawnAt: performance.now(), marks, reads });
      }, 0);
    };
    requestAnimationFrame(check);
  });
}

const percentile = (values: number[], p: number) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!;
};

/** A long document as the editor stores it: a heading every 25 paragraphs, the last paragraph marked. */
function longDocument() {
  const content: unknown[] = [];
  for (let n = 0; n < PARAGRAPHS; n += 1) {
    if (n % 25 === 0) content.push({ type: 'heading', attrs: { level: 2 }, content: [{ type: 'text', text: `Section ${n / 25 + 1}` }] });
    const words = Array.from({ length: WORDS_PER_PARAGRAPH }, (_, i) => WORDS[(n * 7 + i * 3) % WORDS.length]).join(' ');
    content.push({ type: 'paragraph', content: [{ type: 'text', text: n === PARAGRAPHS - 1 ? `${words} the end marker.` : `${words}.` }] });
  }
  return { type: 'doc', content };
}

test('a 50-page document opens and takes typing', async ({ page, request }) => {
  const user = await signInThroughApi(request, newEmail('editor'));
  await completeOnboarding(request, user.accessToken);
  const headers = { Authorization: `Bearer ${user.accessToken}` };
  const created = await request.post('/v1/documents', { headers, data: { title: 'Fifty pages' } });
  const documentId = ((await created.json()) as { data: { document_id: string } }).data.document_id;
  const saved = await request.patch(`/v1/documents/${documentId}`, { headers, data: { content: longDocument() } });
  if (!saved.ok()) throw new Error(`saving the long document failed: ${saved.status()} ${await saved.text()}`);
  await storeSignIn(page, user);

  // From the start of navigation to the last paragraph drawn in the editor.
  const opens: number[] = [];
  const phases = new Map<string, number[]>(PHASES.map((phase) => [phase, []]));
  const reads = new Map<string, { started: number[]; done: number[] }>();
  for (let run = 0; run < OPENS; run += 1) {
    const { drawnAt, marks, reads: opened } = await profiled(page, 'editor-open', async () => {
      await page.goto(`/w/${user.slug}/documents/${documentId}`);
      return page.evaluate(lastParagraphDrawn);
    });
    opens.push(drawnAt);
    for (const phase of PHASES) {
      const at = marks[`document:${phase}`];
      if (at !== undefined) phases.get(phase)!.push(at);
    }
    for (const [pathname, started, done] of opened) {
      const read = reads.get(pathname) ?? { started: [], done: [] };
      read.started.push(started);
      read.done.push(done);
      reads.set(pathname, read);
    }
  }

  // Every keydown's time to the next painted frame: the frame callback runs before the paint, the task
  // queued from it after, so its time is when the frame was on screen.
  await page.evaluate(() => {
    const keystrokes: number[] = [];
    Object.assign(window, { editorBench: keystrokes });
    document.addEventListener('keydown', (event) => {
      requestAnimationFrame(() => setTimeout(() => keystrokes.push(performance.now() - event.timeStamp), 0));
    }, true);
  });
  const editor = page.getByRole('textbox', { name: 'Document text' });
  await editor.getByText('the end marker.').click();
  await page.keyboard.press('End');
  await profiled(page, 'editor-typing', () => page.keyboard.type(TYPED.repeat(2), { delay: 50 }));
  await page.waitForTimeout(500);
  const keystrokes = await page.evaluate(() => (window as unknown as { editorBench: number[] }).editorBench);

  const figure = (values: number[], p: number) => `${percentile(values, p).toFixed(1)} ms`;
  console.log(`document editor, ${PARAGRAPHS} paragraphs of ${WORDS_PER_PARAGRAPH} words (${(PARAGRAPHS * WORDS_PER_PARAGRAPH).toLocaleString('en')} words):`);
  console.log(`  page load to last paragraph drawn  (${opens.length} loads)   p50 ${figure(opens, 50)}   max ${figure(opens, 100)}   goal ≤ 1000 ms`);
  for (const [phase, times] of phases) {
    if (times.length > 0) console.log(`    ${`page mark "${phase}"`.padEnd(32)} p50 ${figure(times, 50)}`);
  }
  console.log('    server reads (p50 start → end):');
  for (const [pathname, read] of [...reads].sort((a, b) => percentile(a[1].started, 50) - percentile(b[1].started, 50))) {
    console.log(`      ${pathname.padEnd(40)} ${figure(read.started, 50)} → ${figure(read.done, 50)}`);
  }
  console.log(`  keystroke to next frame  (${keystrokes.length} keys)          p50 ${figure(keystrokes, 50)}   p95 ${figure(keystrokes, 95)}   goal ≤ 50 ms`);
});
