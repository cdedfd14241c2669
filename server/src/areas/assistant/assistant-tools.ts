import { isoAt } from '../../infra/clock.js';
import type { ReportsRepository } from '../reports/reports-repository.js';
import { dayRangeInstants } from '../reports/viewer-zone.js';
import type { AssistantDataRepository, NamedRow, TeammateRow } from './assistant-data-repository.js';
import { PERIODS, type PeriodName, periodDays } from './period.js';

/** A person tagged in the question ("@handle"), as the panel sends it. */
export interface PersonRef {
  id: string;
  label: string;
  handle?: string;
}

/** Who is asking, and when: every tool reads only what this member may see. */
export interface ToolContext {
  workspaceId: string;
  actorId: string;
  zone: string;
  /** The member's local calendar day. */
  today: string;
  nowMs: number;
  /** People tagged in the question; an id is trusted only once it is found among the workspace's members. */
  people: PersonRef[];
}

export interface ToolDeps {
  data: AssistantDataRepository;
  reports: ReportsRepository;
}

/** A proposed change the user confirms or discards; `changes` lists each field's value before and after. */
export interface SuggestionOutput {
  kind: 'create_task' | 'update_task';
  summary: string;
  entity_id: string | null;
  /** `assignee_actor_id` names the new assignee of an assignment, whose change shows names. */
  payload: { changes: Array<{ field: string; label: string; before: string | null; after: string | null }>; assignee_actor_id?: string };
}

export interface ToolDefinition {
  name: string;
  description: string;
  /** JSON schema of the arguments, as a language model is shown them. */
  parameters: Record<string, unknown>;
  isSuggestion: boolean;
  run(deps: ToolDeps, context: ToolContext, args: Record<string, unknown>): unknown;
}

const DAY_MS = 86_400_000;
const STALLED_AFTER_DAYS = 7;

/** Lower case without accents, so "Planificación" matches "planificacion". */
export function foldText(text: string): string {
  return text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase().trim();
}

const wordsOf = (text: string) => foldText(text).match(/[\p{L}\p{N}]+/gu) ?? [];

/** How well a name answers to the words asked for: 1 for the same words, less for a partial overlap, 0 for none. */
export function nameScore(asked: string, name: string): number {
  const askedWords = wordsOf(asked);
  const nameWords = wordsOf(name);
  if (askedWords.length === 0 || nameWords.length === 0) return 0;
  if (askedWords.join(' ') === nameWords.join(' ')) return 1;
  const hits = askedWords.filter((word) => nameWords.some((nameWord) => nameWord === word || (word.length >= 4 && nameWord.startsWith(word)))).length;
  return (hits / Math.max(askedWords.length, nameWords.length)) * 0.9;
}

/** The best-named row for the words asked for, when at least half of them fit. */
export function bestNamed(rows: NamedRow[], asked: string): (NamedRow & { score: number }) | null {
  let best: (NamedRow & { score: number }) | null = null;
  for (const row of rows) {
    const score = nameScore(asked, row.name);
    if (score > (best?.score ?? 0)) best = { ...row, score };
  }
  return best && best.score >= 0.45 ? best : null;
}

const periodOf = (args: Record<string, unknown>, fallback: PeriodName): PeriodName =>
  (PERIODS as readonly string[]).includes(args.period as string) ? (args.period as PeriodName) : fallback;

const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');

/** Closed sessions' minutes by goal, project or tag over a period; with a subject, the one it names. */
function timeSpent(deps: ToolDeps, context: ToolContext, args: Record<string, unknown>) {
  const period = periodDays(periodOf(args, 'this_week'), context.today);
  const { start, end } = dayRangeInstants(period.from, period.to, context.zone);
  const filter = { workspaceId: context.workspaceId, actorIds: [context.actorId], start, end, zone: context.zone };
  const subject = text(args.subject);
  const kinds = (['goal', 'project', 'tag'] as const).filter((kind) => args.group_by === undefined || args.group_by === kind);
  if (subject !== '') {
    const candidates = kinds
      .map((kind) => ({ kind, match: bestNamed(deps.data.named(kind, context.workspaceId), subject.replace(/^#/, '')) }))
      .filter((candidate) => candidate.match !== null)
      .sort((a, b) => b.match!.score - a.match!.score);
    const chosen = candidates[0];
    if (!chosen) return { period, subject, match: null, total_minutes: 0, session_count: 0, groups: [] };
    const { kind, match } = chosen;
    const summary = deps.reports.summary(
      { ...filter, ...(kind === 'goal' ? { goalId: match!.id } : kind === 'project' ? { projectId: match!.id } : { tag: match!.name }) },
      'day',
    );
    return {
      period, subject, match: { kind, id: match!.id, name: match!.name },
      total_minutes: summary.totals.total_minutes, session_count: summary.totals.session_count, groups: [],
    };
  }
  const groupBy = kinds.length === 1 ? kinds[0]! : 'project';
  const summary = deps.reports.summary(filter, groupBy);
  return {
    period, subject: null, match: null, group_by: groupBy,
    total_minutes: summary.totals.total_minutes, session_count: summary.totals.session_count,
    groups: summary.groups
      .map((group) => ({ id: group.key, name: group.label, minutes: group.total_minutes, session_count: group.session_count }))
      .sort((a, b) => b.minutes - a.minutes),
  };
}

function plate(deps: ToolDeps, context: ToolContext) {
  return { date: context.today, items: deps.data.plate(context.actorId, context.today) };
}

function openTasks(deps: ToolDeps, context: ToolContext, args: Record<string, unknown>) {
  const stalled = args.stalled === true;
  const before = stalled ? isoAt(context.nowMs - STALLED_AFTER_DAYS * DAY_MS) : '9999-12-31T00:00:00.000Z';
  return { stalled, stalled_after_days: STALLED_AFTER_DAYS, tasks: deps.data.openTasks(context.workspaceId, context.actorId, before, 20) };
}

function recentSessions(deps: ToolDeps, context: ToolContext, args: Record<string, unknown>) {
  const period = periodDays(periodOf(args, 'last_7_days'), context.today);
  const { start, end } = dayRangeInstants(period.from, period.to, context.zone);
  return { period, sessions: deps.data.recentSessions(context.actorId, start, end, 20) };
}

function goalProgress(deps: ToolDeps, context: ToolContext, args: Record<string, unknown>) {
  const goals = deps.data.activeGoals(context.workspaceId);
  const subject = text(args.goal);
  if (subject === '') return { goals };
  const match = bestNamed(goals.map((goal) => ({ id: goal.goal_id, name: goal.title })), subject);
  return { goals: match ? goals.filter((goal) => goal.goal_id === match.id) : [] };
}

function whoKnows(deps: ToolDeps, context: ToolContext, args: Record<string, unknown>) {
  const topic = text(args.topic);
  return { topic, people: topic === '' ? [] : deps.data.knowers(context.workspaceId, context.actorId, topic) };
}

function suggestTask(_deps: ToolDeps, _context: ToolContext, args: Record<string, unknown>): SuggestionOutput {
  const title = text(args.title).slice(0, 300);
  return {
    kind: 'create_task',
    summary: `Create the task “${title}”`,
    entity_id: null,
    payload: { changes: [{ field: 'title', label: 'Title', before: null, after: title }] },
  };
}

const STATUS_LABELS: Record<string, string> = { pending: 'Pending', in_progress: 'In progress', done: 'Done', cancelled: 'Cancelled' };

function suggestTaskStatus(deps: ToolDeps, context: ToolContext, args: Record<string, unknown>): SuggestionOutput | { error: string } {
  const status = text(args.status);
  if (!(status in STATUS_LABELS)) return { error: `Unknown status “${status}”` };
  const task = bestNamed(deps.data.named('task', context.workspaceId), text(args.task));
  if (!task) return { error: `No open task is called “${text(args.task)}”` };
  const before = deps.data.openTasks(context.workspaceId, context.actorId, '9999-12-31T00:00:00.000Z', 500).find((row) => row.task_id === task.id)?.status ?? 'pending';
  return {
    kind: 'update_task',
    summary: `Mark “${task.name}” as ${STATUS_LABELS[status]!.toLowerCase()}`,
    entity_id: task.id,
    payload: { changes: [{ field: 'status', label: 'Status', before: STATUS_LABELS[before] ?? before, after: STATUS_LABELS[status]! }] },
  };
}

/** A name as the panel writes its tag: lower case, other characters than letters and digits made one hyphen. */
const slugOf = (name: string) => name.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, '-').replace(/^-+|-+$/g, '').slice(0, 40);

export interface Candidate {
  actor_id: string;
  display_name: string;
  /** 0 to 1: name match 0.7, a team shared with the asker 0.2, a light load 0.1. */
  score: number;
  reasons: string[];
}

const NAME_WEIGHT = 0.7;
const TEAM_WEIGHT = 0.2;
const LOAD_WEIGHT = 0.1;
/** Open tasks at which the load counts half. */
const HALF_LOAD_TASKS = 5;
const MAX_CANDIDATES = 5;

/** How well a teammate answers to a name as typed: "ana", "Ana Pérez", "@ana-perez" or their e-mail's name. */
function nameMatch(asked: string, person: TeammateRow): number {
  const plain = asked.replace(/^@/, '').replace(/[-_.]+/g, ' ');
  return Math.max(nameScore(plain, person.display_name), nameScore(plain, person.email.split('@')[0]!.replace(/[-_.]+/g, ' ')));
}

/**
 * Teammates who may be meant by `name` (everyone when it is blank), best first, with the reasons of their
 * score. `resolved_actor_id` is set when the name points at one of them beyond doubt: the only one it matches,
 * or the only one whose whole name it is.
 */
export function rankCandidates(people: TeammateRow[], name: string): { candidates: Candidate[]; resolved_actor_id: string | null } {
  const asked = name.trim();
  const scored = people
    .map((person) => ({ person, match: asked === '' ? 0 : nameMatch(asked, person) }))
    .filter(({ match }) => asked === '' || match > 0)
    .map(({ person, match }) => {
      const load = 1 / (1 + person.open_tasks / HALF_LOAD_TASKS);
      const reasons = [
        ...(match > 0 ? [`Name matches “${asked}”`] : []),
        ...(person.shared_team ? [`Shares the team ${person.shared_team}`] : []),
        person.open_tasks === 0 ? 'No open tasks' : `${person.open_tasks} open ${person.open_tasks === 1 ? 'task' : 'tasks'}`,
      ];
      const score = NAME_WEIGHT * match + (person.shared_team ? TEAM_WEIGHT : 0) + LOAD_WEIGHT * load;
      return { match, candidate: { actor_id: person.actor_id, display_name: person.display_name, score: Math.round(score * 100) / 100, reasons } };
    })
    .sort((a, b) => b.candidate.score - a.candidate.score || a.candidate.display_name.localeCompare(b.candidate.display_name));
  const whole = scored.filter(({ match }) => match === 1);
  const resolved = asked === '' ? null : scored.length === 1 ? scored[0]! : whole.length === 1 ? whole[0]! : null;
  return { candidates: scored.slice(0, MAX_CANDIDATES).map(({ candidate }) => candidate), resolved_actor_id: resolved?.candidate.actor_id ?? null };
}

/** The member a tag of the question ("@handle") points at, when the panel sent that person along with it. */
function taggedPerson(people: TeammateRow[], context: ToolContext, name: string): TeammateRow | null {
  if (!name.startsWith('@')) return null;
  // The question reaches the planner without accents, so both sides are compared folded.
  const tag = foldText(name.slice(1));
  const ref = context.people.find((person) => foldText(person.handle ?? slugOf(person.label)) === tag);
  return (ref && people.find((person) => person.actor_id === ref.id)) ?? null;
}

function suggestCandidates(deps: ToolDeps, context: ToolContext, args: Record<string, unknown>) {
  const name = text(args.name);
  const people = deps.data.teammates(context.workspaceId, context.actorId);
  const tagged = taggedPerson(people, context, name);
  return { name, ...(tagged ? rankCandidates([tagged], tagged.display_name) : rankCandidates(people, name)) };
}

/** The teammate an assignment names: a member's id, a person tagged in the question, or a name beyond doubt. */
function assigneeNamed(people: TeammateRow[], context: ToolContext, assignee: string): TeammateRow | null {
  const named = people.find((person) => person.actor_id === assignee) ?? taggedPerson(people, context, assignee);
  if (named) return named;
  const { resolved_actor_id: resolved } = rankCandidates(people, assignee);
  return people.find((person) => person.actor_id === resolved) ?? null;
}

function suggestTaskAssignee(deps: ToolDeps, context: ToolContext, args: Record<string, unknown>): SuggestionOutput | { error: string } {
  const task = bestNamed(deps.data.named('task', context.workspaceId), text(args.task));
  if (!task) return { error: `No open task is called “${text(args.task)}”` };
  const person = assigneeNamed(deps.data.teammates(context.workspaceId, context.actorId), context, text(args.assignee));
  if (!person) return { error: `No one in the workspace is clearly “${text(args.assignee)}”` };
  const before = deps.data.assigneeOf(context.workspaceId, task.id)?.name ?? null;
  return {
    kind: 'update_task',
    summary: `Assign “${task.name}” to ${person.display_name}`,
    entity_id: task.id,
    payload: { changes: [{ field: 'assignee_actor_id', label: 'Assignee', before, after: person.display_name }], assignee_actor_id: person.actor_id },
  };
}

const periodParameter = { type: 'string', enum: [...PERIODS] };

/** Every tool, each a plain function over the caller's data; the planner and a language model use the same list. */
export const TOOLS: ToolDefinition[] = [
  {
    name: 'time_spent',
    description: 'Minutes the user tracked in closed sessions over a period, for one goal, project or tag named by `subject`, or grouped.',
    parameters: { type: 'object', properties: { period: periodParameter, subject: { type: 'string' }, group_by: { type: 'string', enum: ['goal', 'project', 'tag'] } } },
    isSuggestion: false,
    run: timeSpent,
  },
  { name: 'get_plate', description: "The items on the user's plate (daily list) today.", parameters: { type: 'object', properties: {} }, isSuggestion: false, run: plate },
  {
    name: 'list_open_tasks',
    description: 'Open tasks assigned to the user; `stalled` keeps those untouched for a week.',
    parameters: { type: 'object', properties: { stalled: { type: 'boolean' } } },
    isSuggestion: false,
    run: openTasks,
  },
  {
    name: 'recent_sessions',
    description: 'The user’s work sessions over a period, newest first.',
    parameters: { type: 'object', properties: { period: periodParameter } },
    isSuggestion: false,
    run: recentSessions,
  },
  {
    name: 'goal_progress',
    description: 'Active goals with their done and total task counts; `goal` narrows to one by name.',
    parameters: { type: 'object', properties: { goal: { type: 'string' } } },
    isSuggestion: false,
    run: goalProgress,
  },
  {
    name: 'who_knows',
    description: 'Teammates who worked on a topic, from their visible sessions and their tasks.',
    parameters: { type: 'object', properties: { topic: { type: 'string' } }, required: ['topic'] },
    isSuggestion: false,
    run: whoKnows,
  },
  {
    name: 'suggest_task',
    description: 'Proposes a new task; the user applies or dismisses it.',
    parameters: { type: 'object', properties: { title: { type: 'string' } }, required: ['title'] },
    isSuggestion: true,
    run: suggestTask,
  },
  {
    name: 'suggest_task_status',
    description: 'Proposes a status change of an open task named by `task`; the user applies or dismisses it.',
    parameters: { type: 'object', properties: { task: { type: 'string' }, status: { type: 'string', enum: Object.keys(STATUS_LABELS) } }, required: ['task', 'status'] },
    isSuggestion: true,
    run: suggestTaskStatus,
  },
  {
    name: 'suggest_candidates',
    description:
      'Teammates who may be meant by `name` (a name, part of one or an @handle), best first, scored by name match, a team shared with the user and a light load; `resolved_actor_id` when the name is beyond doubt.',
    parameters: { type: 'object', properties: { name: { type: 'string' } }, required: ['name'] },
    isSuggestion: false,
    run: suggestCandidates,
  },
  {
    name: 'suggest_task_assignee',
    description: 'Proposes assigning an open task named by `task` to `assignee` (a member id, an @handle or an unambiguous name); the user applies or dismisses it.',
    parameters: { type: 'object', properties: { task: { type: 'string' }, assignee: { type: 'string' } }, required: ['task', 'assignee'] },
    isSuggestion: true,
    run: suggestTaskAssignee,
  },
];

export const toolNamed = (name: string) => TOOLS.find((tool) => tool.name === name) ?? null;
