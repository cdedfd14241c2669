import { describe, expect, it } from 'vitest';
import { detectThreads, extractEntities, type GraphSession, graphEdges, guessLink } from './inference-rules.js';

const past = (intent_text: string, project_id: string | null, goal_id: string | null = null) => ({ intent_text, project_id, goal_id });

describe('guessLink', () => {
  it('lets alike intents vote, weighted by likeness, and is unsure when votes split', () => {
    const history = [past('Fix login page bug', 'web'), past('Login page styling', 'web'), past('Fix billing bug', 'billing'), past('Quarterly taxes', 'finance')];
    const guess = guessLink('login page bug', history, 'project_id');
    expect(guess?.id).toBe('web');
    expect(guess!.confidence).toBeGreaterThan(0.7);
    const split = guessLink('fix bug', history, 'project_id');
    expect(split!.confidence).toBeLessThan(guess!.confidence);
    expect(guessLink('team offsite planning', history, 'project_id')).toBeNull();
    expect(guessLink('login page bug', history, 'goal_id')).toBeNull();
  });
});

describe('extractEntities', () => {
  it('finds acronyms, technologies, project names and words that recur', () => {
    const entities = extractEntities(
      ['Review PR for Atlas API', 'Atlas API docs in React', 'migration of invoices', 'invoices export', 'invoices cleanup'],
      ['Atlas'],
    );
    expect(entities).toEqual(expect.arrayContaining([
      { entity_type: 'acronym', name: 'API', occurrence_count: 2 },
      { entity_type: 'acronym', name: 'PR', occurrence_count: 1 },
      { entity_type: 'project_name', name: 'Atlas', occurrence_count: 2 },
      { entity_type: 'technology', name: 'react', occurrence_count: 1 },
      { entity_type: 'concept', name: 'invoices', occurrence_count: 3 },
    ]));
    expect(entities.find((entity) => entity.name === 'migration')).toBeUndefined();
  });
});

const session = (id: string, actor: string, intent: string, startMin: number, endMin: number | null, project: string | null = null): GraphSession => ({
  session_id: id, actor_id: actor, intent_text: intent, goal_id: null, project_id: project,
  started_at: new Date(Date.UTC(2026, 2, 2, 9) + startMin * 60_000).toISOString(),
  closed_at: endMin === null ? null : new Date(Date.UTC(2026, 2, 2, 9) + endMin * 60_000).toISOString(),
});

describe('threads and edges', () => {
  const sessions = [
    session('s1', 'a', 'Atlas API design', 0, 30, 'atlas'),
    session('s2', 'a', 'Inbox triage', 31, 45),
    session('s3', 'a', 'Atlas API review', 60, 90, 'atlas'),
    session('s4', 'b', 'Inbox triage again', 200, 210),
    session('s5', 'a', 'inbox triage', 300, 310),
  ];

  it('threads sessions by project, and loose sessions of one person by alike intents', () => {
    expect(detectThreads(sessions).map((thread) => [thread.key, thread.session_ids])).toEqual([
      ['project:atlas', ['s1', 's3']],
      ['intent:s2', ['s2', 's5']],
    ]);
  });

  it('types the links: a quick switch, a temporal neighbour, alike intents, shared entities', () => {
    const threads = detectThreads(sessions);
    const threadOf = new Map(threads.flatMap((thread) => thread.session_ids.map((id) => [id, thread.thread_id] as const)));
    const entities = (s: GraphSession) => new Set(/atlas/i.test(s.intent_text) ? ['atlas'] : []);
    const edges = graphEdges(sessions, threadOf, entities).map((edge) => `${edge.source}>${edge.target}:${edge.relationship_type}`);
    expect(edges).toEqual(expect.arrayContaining(['s1>s2:switch', 's2>s3:temporal', 's2>s5:semantic', 's2>s4:semantic']));
    expect(edges).not.toContain('s1>s3:entity');
    expect(graphEdges([sessions[0]!, session('x', 'z', 'Atlas roadmap', 500, 510)], new Map(), entities).map((edge) => edge.relationship_type)).toEqual(['entity']);
  });
});
