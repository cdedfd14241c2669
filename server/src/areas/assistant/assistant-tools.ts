import { isoAt } from '../../infra/clock.js';
import type { ReportsRepository } from '../reports/reports-repository.js';
import { dayRangeInstants } from '../reports/viewer-zone.js';
import type { AssistantDataRepository, NamedRow } from './assistant-data-repository.js';
import { PERIODS, type PeriodName, periodDays } from './period.js';

/** Who is asking, and when: every tool reads only what this member may see. */
export interface ToolContext {
  workspaceId: string;
  actorId: string;
  zone: string;
  /** The member's local calendar day. */
  today: string;
  nowMs: number;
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
  payload: { changes: Array<{ field: string; label: string; before: string | null; after: string | null }> };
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
];

export const toolNamed = (name: string) => TOOLS.find((tool) => tool.name === name) ?? null;
