// How the document editor copes with a long document in Chromium: a 50-page document (about 25,000 words)
// opened from a fresh page load until its last paragraph is on screen, and each keystroke's time to the next
// painted frame while typing into it (Performance API in the page).
import { test } from '@playwright/test';
import { storeSignIn } from '../support/fixtures';
import { completeOnboarding, newEmail, signInThroughApi } from '../support/server-api';

const PARAGRAPHS = 500;
const WORDS_PER_PARAGRAPH = 50;
const OPENS = 5;
const TYPED = 'The quick review of the budget moved to Friday, after the launch plan. ';
const WORDS = ['budget', 'review', 'launch', 'design', 'roadmap', 'invoice', 'hiring', 'research', 'migration', 'billing',
  'customer', 'support', 'security', 'pricing', 'notes', 'metrics', 'release', 'system', 'backlog', 'plan'];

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
  for (let run = 0; run < OPENS; run += 1) {
    await page.goto(`/w/${user.slug}/documents/${documentId}`);
    await page.waitForFunction(() => document.querySelector('[aria-label="Document text"]')?.textContent?.includes('the end marker.'), null, { polling: 'raf', timeout: 60_000 });
    opens.push(await page.evaluate(() => performance.now()));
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
  await page.keyboard.type(TYPED.repeat(2), { delay: 50 });
  await page.waitForTimeout(500);
  const keystrokes = await page.evaluate(() => (window as unknown as { editorBench: number[] }).editorBench);

  const figure = (values: number[], p: number) => `${percentile(values, p).toFixed(1)} ms`;
  console.log(`document editor, ${PARAGRAPHS} paragraphs of ${WORDS_PER_PARAGRAPH} words (${(PARAGRAPHS * WORDS_PER_PARAGRAPH).toLocaleString('en')} words):`);
  console.log(`  page load to last paragraph drawn  (${opens.length} loads)   p50 ${figure(opens, 50)}   max ${figure(opens, 100)}   goal ≤ 1000 ms`);
  console.log(`  keystroke to next frame  (${keystrokes.length} keys)          p50 ${figure(keystrokes, 50)}   p95 ${figure(keystrokes, 95)}   goal ≤ 50 ms`);
});
