// Ask Zobrin, search and the intelligence page: a question answered from the user's own sessions with a link
// chip, a search across kinds that starts a session, an inferred project confirmed and another corrected; an answer stopped
// mid-stream, and a proposed change applied.
import AxeBuilder from '@axe-core/playwright';
import { type APIRequestContext, type Locator, type Page } from '@playwright/test';
import { expect, screenshotPath, storeSignIn, test } from './support/fixtures';
import type { SignedInUser } from './support/server-api';

async function call<T>(request: APIRequestContext, user: SignedInUser, method: 'GET' | 'POST' | 'PATCH', path: string, data?: unknown): Promise<T> {
  const response = await request.fetch(path, { method, data, headers: { Authorization: `Bearer ${user.accessToken}` } });
  const text = await response.text();
  expect(response.ok(), `${method} ${path} answered ${response.status()}: ${text}`).toBe(true);
  return (JSON.parse(text) as { data: T }).data;
}

/** A closed session of `minutes` minutes that ended `endedAgoMin` minutes ago. */
async function pastSession(request: APIRequestContext, user: SignedInUser, intent: string, minutes: number, endedAgoMin: number, links: Record<string, string> = {}) {
  const session = await call<{ session_id: string }>(request, user, 'POST', '/v1/sessions', { intent_text: intent, source: 'timer', ...links });
  await call(request, user, 'POST', `/v1/sessions/${session.session_id}/close`, {});
  const end = Date.now() - endedAgoMin * 60_000;
  await call(request, user, 'PATCH', `/v1/sessions/${session.session_id}/times`, {
    started_at: new Date(end - minutes * 60_000).toISOString(), ended_at: new Date(end).toISOString(), auto_trim_overlap: true,
  });
  return session.session_id;
}

async function expectNoSeriousAxeViolations(page: Page, include: string): Promise<void> {
  const results = await new AxeBuilder({ page }).include(include).analyze();
  const serious = results.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  expect(serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)).toEqual([]);
}

/** The Ask panel beside any page. */
class AskPanel {
  readonly root: Locator;
  readonly field: Locator;
  constructor(page: Page) {
    this.root = page.getByRole('complementary', { name: 'Ask Zobrin' });
    this.field = this.root.getByRole('textbox', { name: 'Ask Zobrin' });
  }
  async ask(question: string) {
    await this.field.fill(question);
    await this.field.press('Enter');
  }
}

test('answers from the user’s data, searches across kinds, and confirms one inferred project and corrects another', async ({ page, request, returningUser: user }) => {
  test.setTimeout(90_000);
  // Set the scene through the API: a goal with 75 minutes this week, a project with its task and session,
  // and a session without a project whose words point at it (its guess is made a moment after it starts).
  const goal = await call<{ goal_id: string }>(request, user, 'POST', '/v1/goals', { title: 'Launch v2' });
  const atlas = await call<{ project_id: string }>(request, user, 'POST', '/v1/projects', { name: 'Atlas' });
  await call(request, user, 'POST', '/v1/tasks', { title: 'Atlas onboarding checklist', project_id: atlas.project_id });
  await pastSession(request, user, 'Write launch notes', 50, 240, { goal_id: goal.goal_id });
  await pastSession(request, user, 'Launch checklist', 25, 180, { goal_id: goal.goal_id });
  await pastSession(request, user, 'Atlas API design review', 30, 120, { project_id: atlas.project_id });
  const borealis = await call<{ project_id: string }>(request, user, 'POST', '/v1/projects', { name: 'Borealis' });
  const pendingCount = async () => (await call<unknown[]>(request, user, 'GET', '/v1/inferences?status=pending&limit=50')).length;
  const loose = await call<{ session_id: string }>(request, user, 'POST', '/v1/sessions', { intent_text: 'API design notes', source: 'timer' });
  await expect.poll(pendingCount, { timeout: 15_000 }).toBe(1);
  await call(request, user, 'POST', `/v1/sessions/${loose.session_id}/close`, {});
  const misread = await call<{ session_id: string }>(request, user, 'POST', '/v1/sessions', { intent_text: 'API design sketches', source: 'timer' });
  await expect.poll(pendingCount, { timeout: 15_000 }).toBe(2);
  await call(request, user, 'POST', `/v1/sessions/${misread.session_id}/close`, {});

  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/search?ask=1`);
  const panel = new AskPanel(page);
  await panel.ask('How much time did I spend on Launch v2 this week?');
  const answer = panel.root.getByRole('article', { name: 'Zobrin’s reply' });
  await expect(answer).toContainText('You spent 1h 15m on Launch v2 this week');
  const chip = answer.getByRole('link', { name: 'Launch v2' });
  await expect(chip).toHaveAttribute('title', 'Open goal');
  await expect(page).toHaveURL(/ask=conv_/);
  await expectNoSeriousAxeViolations(page, '.ask-panel');
  await page.screenshot({ path: screenshotPath('assistant-answer') });
  await chip.click();
  await expect(page).toHaveURL(new RegExp(`/w/${user.slug}/goals/${goal.goal_id}`));

  // Search across kinds, then start a session from a session result.
  await page.goto(`/w/${user.slug}/search`);
  await page.getByRole('searchbox', { name: 'Search' }).fill('atlas');
  await expect(page).toHaveURL(/q=atlas/);
  const main = page.getByRole('main');
  await expect(main.getByRole('region', { name: 'Projects' })).toContainText('Atlas');
  await expect(main.getByRole('region', { name: 'Tasks' })).toContainText('Atlas onboarding checklist');
  const sessions = main.getByRole('region', { name: 'Sessions' });
  await expect(sessions).toContainText('Atlas API design review');
  await expectNoSeriousAxeViolations(page, 'main');
  await page.screenshot({ path: screenshotPath('search-results') });
  await sessions.getByRole('button', { name: /Atlas API design review/ }).click();
  await expect.poll(async () => (await call<Array<{ intent_text: string }>>(request, user, 'GET', '/v1/sessions?state=active&limit=1'))[0]?.intent_text).toBe('Atlas API design review');

  // The intelligence page: confirm the guessed project, which links the session.
  await page.goto(`/w/${user.slug}/inference`);
  const pending = main.getByRole('region', { name: 'Pending Inferences' });
  await expect(pending).toContainText('Link this session «API design notes» to project «Atlas»');
  const graph = main.getByRole('region', { name: 'Session Graph' });
  await expect(graph.locator('.react-flow__node')).toHaveCount(6);
  await expectNoSeriousAxeViolations(page, 'main');
  await page.screenshot({ path: screenshotPath('intelligence') });
  await graph.scrollIntoViewIfNeeded();
  await graph.screenshot({ path: screenshotPath('intelligence-graph') });
  await pending.getByRole('listitem').filter({ hasText: '«API design notes»' }).getByRole('button', { name: 'Confirm' }).click();
  await expect(pending.getByRole('listitem').filter({ hasText: '«API design notes»' })).toBeHidden();
  expect((await call<{ project_id: string }>(request, user, 'GET', `/v1/sessions/${loose.session_id}`)).project_id).toBe(atlas.project_id);
  // The other guess is wrong: pick the right project instead.
  await pending.getByRole('button', { name: 'Correct — pick the right value' }).click();
  await expect(pending).toContainText('Select the correct project');
  await pending.getByRole('button', { name: 'Borealis' }).click();
  await expect(pending).toContainText('No pending inferences. The system will suggest patterns as you work.');
  expect((await call<{ project_id: string }>(request, user, 'GET', `/v1/sessions/${misread.session_id}`)).project_id).toBe(borealis.project_id);
});

/**
 * Holds the first answer stream of the page open after its first event (the server's `user_message`): the
 * real reply is read from the server, only its first block is passed on, and the stream then waits until the
 * page cancels it, as a slow answer would. Later questions pass through untouched.
 */
function holdFirstAnswerStream(): void {
  const realFetch = window.fetch.bind(window);
  let held = false;
  window.fetch = async (input, init) => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    if (held || init?.method !== 'POST' || !url.endsWith('/v1/ask/messages')) return realFetch(input, init);
    held = true;
    const signal = init.signal;
    const answer = await realFetch(input, { ...init, signal: undefined });
    const text = await answer.text();
    const first = text.slice(0, text.indexOf('\n\n') + 2);
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(new TextEncoder().encode(first));
        signal?.addEventListener('abort', () => controller.error(new DOMException('The user stopped the answer', 'AbortError')));
      },
    });
    return new Response(body, { status: answer.status, headers: answer.headers });
  };
}

test('stops an answer mid-stream and stays usable, then applies a proposed change for real', async ({ page, request, returningUser: user }) => {
  test.setTimeout(60_000);
  const task = await call<{ task_id: string }>(request, user, 'POST', '/v1/tasks', { title: 'Quarterly report' });
  await page.addInitScript(holdFirstAnswerStream);
  await storeSignIn(page, user);
  await page.goto(`/w/${user.slug}/search?ask=new`);
  const panel = new AskPanel(page);

  await panel.ask('What are my open tasks?');
  const stop = panel.root.getByRole('button', { name: 'Stop' });
  await expect(panel.root.getByText('Thinking...')).toBeVisible();
  await page.screenshot({ path: screenshotPath('assistant-mid-stream') });
  await stop.click();
  await expect(panel.root.getByText('Thinking...')).toBeHidden();
  await expect(stop).toBeHidden();
  // The question stays, quietly: no error toast, and the field takes the next question.
  await expect(panel.root.getByRole('article', { name: 'Your question' })).toContainText('What are my open tasks?');
  await expect(page.getByText(/temporarily unavailable|Failed to send|Something went wrong/)).toHaveCount(0);
  await expect(panel.field).toBeEnabled();

  await panel.ask('Mark the Quarterly report as done');
  const card = panel.root.locator('.ask-suggestion');
  await expect(card).toContainText('Suggestion · Update task');
  await expect(card.getByRole('row', { name: 'Status' })).toContainText(/Pending\s*→?\s*Done/);
  await expectNoSeriousAxeViolations(page, '.ask-panel');
  await card.getByRole('button', { name: 'Apply' }).click();
  await expect(card).toContainText('Applied');
  await expect(page.getByText('Update task applied')).toBeVisible();
  expect((await call<{ status: string }>(request, user, 'GET', `/v1/tasks/${task.task_id}`)).status).toBe('done');
});
