import { describe, expect, it } from 'vitest';
import { formatMinutes, notUnderstood, writeToolAnswer } from './answer-writer.js';
import { bestNamed, nameScore, rankCandidates } from './assistant-tools.js';
import { periodDays } from './period.js';
import { plan } from './planner.js';

describe('plan', () => {
  it.each([
    ['How much time did I spend on Launch v2 this week?', 'en', 'time_spent', { period: 'this_week', subject: 'launch v2' }],
    ['how long did I work on the website redesign last week', 'en', 'time_spent', { period: 'last_week', subject: 'website redesign' }],
    ['How many hours on #billing today?', 'en', 'time_spent', { period: 'today', subject: 'billing', group_by: 'tag' }],
    ['¿Cuánto tiempo dediqué a Lanzamiento esta semana?', 'es', 'time_spent', { period: 'this_week', subject: 'lanzamiento' }],
    ['cuantas horas trabaje en el proyecto Atlas el mes pasado', 'es', 'time_spent', { period: 'last_month', subject: 'proyecto atlas' }],
    ['Where did my time go this month by project?', 'en', 'time_spent', { period: 'this_month', group_by: 'project' }],
    ["What's on my plate today?", 'en', 'get_plate', {}],
    ['¿Qué tengo en mi plato hoy?', 'es', 'get_plate', {}],
    ['Which tasks are stalled?', 'en', 'list_open_tasks', { stalled: true }],
    ['¿Qué tareas están estancadas?', 'es', 'list_open_tasks', { stalled: true }],
    ['show my open tasks', 'en', 'list_open_tasks', {}],
    ['How are my goals going?', 'en', 'goal_progress', {}],
    ['¿Cómo van mis objetivos?', 'es', 'goal_progress', {}],
    ['What did I work on yesterday?', 'en', 'recent_sessions', { period: 'yesterday' }],
    ['¿En qué trabajé ayer?', 'es', 'recent_sessions', { period: 'yesterday' }],
    ['Who knows Kubernetes?', 'en', 'who_knows', { topic: 'kubernetes' }],
    ['¿Quién sabe de facturación?', 'es', 'who_knows', { topic: 'facturacion' }],
    ['Create a task to review the PR', 'en', 'suggest_task', { title: 'review the PR' }],
    ['Crea una tarea para revisar el contrato', 'es', 'suggest_task', { title: 'revisar el contrato' }],
    ['Mark the auth refactor as done', 'en', 'suggest_task_status', { task: 'auth refactor', status: 'done' }],
    ['Marca la migración como terminada', 'es', 'suggest_task_status', { task: 'migracion', status: 'done' }],
  ])('%s → %s', (question, language, tool, args) => {
    expect(plan(question)).toEqual({ language, calls: [{ tool, args }] });
  });

  it.each([
    ['Assign the login bug to Ana', 'en', 'login bug', 'ana'],
    ['please give the task weekly report to @ana-perez.', 'en', 'weekly report', '@ana-perez'],
    ['Asigna la migración a Ana Pérez', 'es', 'migracion', 'ana perez'],
  ])('%s → the person is looked up, then the assignment proposed', (question, language, task, person) => {
    const planned = plan(question);
    expect(planned).toMatchObject({ language, calls: [{ tool: 'suggest_candidates', args: { name: person } }] });
    const then = planned.calls[0]!.then!;
    expect(then({ resolved_actor_id: null, candidates: [] })).toBeNull();
    expect(then({ resolved_actor_id: 'act_1', candidates: [] })).toEqual({ tool: 'suggest_task_assignee', args: { task, assignee: 'act_1' } });
  });

  it('plans nothing for a question it does not understand', () => {
    expect(plan('Write me a poem about the sea')).toEqual({ language: 'en', calls: [] });
    expect(plan('Escríbeme un poema sobre el mar').calls).toEqual([]);
  });
});

describe('rankCandidates', () => {
  const person = (actor_id: string, display_name: string, open_tasks = 0, shared_team: string | null = null) =>
    ({ actor_id, display_name, email: `${actor_id}@example.com`, open_tasks, shared_team });
  const people = [person('a1', 'Ana Pérez', 6), person('a2', 'Ana Gómez', 0, 'Platform'), person('b1', 'Bob Stone', 12)];

  it.each([
    ['ana', ['a2', 'a1'], null],
    ['ana perez', ['a1', 'a2'], 'a1'],
    ['@ana-perez', ['a1', 'a2'], 'a1'],
    ['bob', ['b1'], 'b1'],
    ['b1', ['b1'], 'b1'],
    ['zed', [], null],
  ])('%s → %j, resolved %s', (name, order, resolved) => {
    const ranked = rankCandidates(people, name);
    expect(ranked.candidates.map((candidate) => candidate.actor_id)).toEqual(order);
    expect(ranked.resolved_actor_id).toBe(resolved);
  });

  it('scores name, shared team and load, and says why', () => {
    const [gomez, perez] = rankCandidates(people, 'ana').candidates;
    expect(gomez).toEqual({ actor_id: 'a2', display_name: 'Ana Gómez', score: 0.62, reasons: ['Name matches “ana”', 'Shares the team Platform', 'No open tasks'] });
    expect(perez).toEqual({ actor_id: 'a1', display_name: 'Ana Pérez', score: 0.36, reasons: ['Name matches “ana”', '6 open tasks'] });
    expect(rankCandidates(people, '').candidates.map((candidate) => candidate.actor_id)).toEqual(['a2', 'a1', 'b1']);
  });
});

describe('periodDays', () => {
  it.each([
    ['this_week', '2026-03-04', '2026-03-02', '2026-03-04'],
    ['this_week', '2026-03-01', '2026-02-23', '2026-03-01'],
    ['last_week', '2026-03-04', '2026-02-23', '2026-03-01'],
    ['last_month', '2026-03-04', '2026-02-01', '2026-02-28'],
    ['yesterday', '2026-03-01', '2026-02-28', '2026-02-28'],
  ] as const)('%s from %s is %s – %s', (name, today, from, to) => {
    expect(periodDays(name, today)).toEqual({ name, from, to });
  });
});

describe('name matching', () => {
  it('prefers the same words, accepts word prefixes and refuses weak overlaps', () => {
    expect(nameScore('launch v2', 'Launch v2')).toBe(1);
    expect(nameScore('planificacion', 'Planificación Q3')).toBeGreaterThan(0.4);
    const rows = [{ id: 'a', name: 'Website redesign' }, { id: 'b', name: 'Website' }, { id: 'c', name: 'Billing' }];
    expect(bestNamed(rows, 'website')?.id).toBe('b');
    expect(bestNamed(rows, 'redesign of the website')?.id).toBe('a');
    expect(bestNamed(rows, 'marketing plan')).toBeNull();
  });
});

describe('answers', () => {
  it('formats minutes without fractions', () => {
    expect([0, 45, 60, 125, 89.6].map(formatMinutes)).toEqual(['0m', '45m', '1h', '2h 5m', '1h 30m']);
  });

  it('links what it names and escapes brackets in names', () => {
    const text = writeToolAnswer('en', 'time_spent', {
      period: { name: 'this_week', from: '2026-03-02', to: '2026-03-04' }, subject: 'launch', match: { kind: 'goal', id: 'g 1', name: 'Launch [beta]' },
      total_minutes: 95, session_count: 2, groups: [],
    });
    expect(text).toBe('You spent **1h 35m** on [Launch \\[beta\\]](zobrin://goal/g%201) this week (2026-03-02 – 2026-03-04), across 2 closed sessions.');
  });

  it('says plainly what it can answer when it does not understand, in the question’s language', () => {
    expect(notUnderstood('en')).toMatch(/^I didn't understand that question\./);
    expect(notUnderstood('es')).toMatch(/^No he entendido la pregunta\./);
  });
});
