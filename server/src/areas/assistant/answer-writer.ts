import type { GoalProgressRow, KnowerRow, OpenTaskRow, PlateRow, RecentSessionRow } from './assistant-data-repository.js';
import type { Candidate, SuggestionOutput } from './assistant-tools.js';
import type { Period, PeriodName } from './period.js';
import type { Language } from './planner.js';

/** "2h 5m", "45m", "3h"; never a fraction. */
export function formatMinutes(minutes: number): string {
  const whole = Math.max(0, Math.round(minutes));
  const hours = Math.floor(whole / 60);
  const rest = whole % 60;
  if (hours === 0) return `${rest}m`;
  return rest === 0 ? `${hours}h` : `${hours}h ${rest}m`;
}

const PERIOD_WORDS: Record<Language, Record<PeriodName, string>> = {
  en: {
    today: 'today', yesterday: 'yesterday', this_week: 'this week', last_week: 'last week', this_month: 'this month',
    last_month: 'last month', last_7_days: 'in the last 7 days', last_30_days: 'in the last 30 days',
  },
  es: {
    today: 'hoy', yesterday: 'ayer', this_week: 'esta semana', last_week: 'la semana pasada', this_month: 'este mes',
    last_month: 'el mes pasado', last_7_days: 'en los últimos 7 días', last_30_days: 'en los últimos 30 días',
  },
};

/** Square brackets and parentheses in a name would end a Markdown link early. */
const linkText = (label: string) => label.replace(/([\\[\]()*_`<>])/g, '\\$1');
export const entityLink = (type: string, id: string, label: string) => `[${linkText(label)}](zobrin://${type}/${encodeURIComponent(id)})`;

const periodText = (language: Language, period: Period) => `${PERIOD_WORDS[language][period.name]} (${period.from} – ${period.to})`;

interface TimeSpentOutput {
  period: Period;
  subject: string | null;
  match: { kind: 'goal' | 'project' | 'tag'; id: string; name: string } | null;
  group_by?: 'goal' | 'project' | 'tag';
  total_minutes: number;
  session_count: number;
  groups: Array<{ id: string | null; name: string | null; minutes: number; session_count: number }>;
}

function timeSpent(language: Language, out: TimeSpentOutput): string {
  const es = language === 'es';
  const when = periodText(language, out.period);
  if (out.subject && !out.match) {
    return es
      ? `No encontré ningún objetivo, proyecto o etiqueta llamado «${out.subject}».`
      : `I couldn't find a goal, project or tag called “${out.subject}”.`;
  }
  if (out.match) {
    const target = out.match.kind === 'tag' ? `#${linkText(out.match.name)}` : entityLink(out.match.kind, out.match.id, out.match.name);
    const sessions = out.session_count;
    return es
      ? `Dedicaste **${formatMinutes(out.total_minutes)}** a ${target} ${when}, en ${sessions} ${sessions === 1 ? 'sesión cerrada' : 'sesiones cerradas'}.`
      : `You spent **${formatMinutes(out.total_minutes)}** on ${target} ${when}, across ${sessions} closed ${sessions === 1 ? 'session' : 'sessions'}.`;
  }
  if (out.groups.length === 0) return es ? `No hay sesiones cerradas ${when}.` : `You have no closed sessions ${when}.`;
  const none = es ? '(sin asignar)' : '(none)';
  const rows = out.groups.map((group) => {
    const name = group.id && group.name ? (out.group_by === 'tag' ? `#${linkText(group.name)}` : entityLink(out.group_by!, group.id, group.name)) : none;
    return `| ${name} | ${formatMinutes(group.minutes)} | ${group.session_count} |`;
  });
  const heading = es ? `| ${out.group_by} | Tiempo | Sesiones |` : `| ${out.group_by} | Time | Sessions |`;
  return [
    es ? `En total, **${formatMinutes(out.total_minutes)}** ${when}:` : `In total, **${formatMinutes(out.total_minutes)}** ${when}:`,
    '',
    heading,
    '|---|---|---|',
    ...rows,
  ].join('\n');
}

function plate(language: Language, out: { date: string; items: PlateRow[] }): string {
  const es = language === 'es';
  if (out.items.length === 0) return es ? 'Tu plato de hoy está vacío.' : 'Your plate is empty today.';
  const lines = out.items.map((item) => {
    const done = item.status === 'done' ? (es ? ' — hecho' : ' — done') : '';
    const weight = item.weight_min ? ` (${formatMinutes(item.weight_min)})` : '';
    const title = item.entity_type === 'task' && item.entity_id ? entityLink('task', item.entity_id, item.title)
      : item.entity_type === 'goal' && item.entity_id ? entityLink('goal', item.entity_id, item.title)
        : linkText(item.title);
    return `- ${title}${weight}${done}`;
  });
  return [es ? `En tu [plato](zobrin://plate/${out.date}) de hoy:` : `On your [plate](zobrin://plate/${out.date}) today:`, '', ...lines].join('\n');
}

function openTasks(language: Language, out: { stalled: boolean; stalled_after_days: number; tasks: OpenTaskRow[] }): string {
  const es = language === 'es';
  if (out.tasks.length === 0) {
    if (out.stalled) return es ? `Ninguna de tus tareas abiertas lleva ${out.stalled_after_days} días sin moverse.` : `None of your open tasks has been untouched for ${out.stalled_after_days} days.`;
    return es ? 'No tienes tareas abiertas asignadas.' : 'You have no open tasks assigned to you.';
  }
  const heading = out.stalled
    ? es ? `Tareas abiertas sin cambios desde hace ${out.stalled_after_days} días o más:` : `Open tasks untouched for ${out.stalled_after_days} days or more:`
    : es ? 'Tus tareas abiertas:' : 'Your open tasks:';
  const lines = out.tasks.map((task) => {
    const extras = [task.status === 'in_progress' ? (es ? 'en curso' : 'in progress') : null, task.project_name, task.due_date ? (es ? `vence ${task.due_date}` : `due ${task.due_date}`) : null].filter(Boolean);
    return `- ${entityLink('task', task.task_id, task.title)}${extras.length ? ` — ${extras.join(' · ')}` : ''}`;
  });
  return [heading, '', ...lines].join('\n');
}

function recentSessions(language: Language, out: { period: Period; sessions: RecentSessionRow[] }): string {
  const es = language === 'es';
  const when = periodText(language, out.period);
  if (out.sessions.length === 0) return es ? `No tienes sesiones ${when}.` : `You have no sessions ${when}.`;
  const lines = out.sessions.map((session) => {
    const context = [session.goal_title, session.project_name].filter(Boolean).join(' · ');
    const length = session.minutes === null ? (es ? 'en curso' : 'running') : formatMinutes(session.minutes);
    return `- ${entityLink('session', session.session_id, session.intent_text || (es ? 'Sesión sin título' : 'Untitled session'))} — ${session.started_at.slice(0, 10)}, ${length}${context ? ` (${context})` : ''}`;
  });
  return [es ? `Tus sesiones ${when}:` : `Your sessions ${when}:`, '', ...lines].join('\n');
}

function goalProgress(language: Language, out: { goals: GoalProgressRow[] }): string {
  const es = language === 'es';
  if (out.goals.length === 0) return es ? 'No encontré objetivos activos que coincidan.' : 'I found no matching active goals.';
  const lines = out.goals.map((goal) => {
    const percent = goal.tasks_total === 0 ? null : Math.round((goal.tasks_done / goal.tasks_total) * 100);
    const progress = percent === null
      ? es ? 'sin tareas todavía' : 'no tasks yet'
      : es ? `${goal.tasks_done} de ${goal.tasks_total} tareas hechas (${percent}%)` : `${goal.tasks_done} of ${goal.tasks_total} tasks done (${percent}%)`;
    return `- ${entityLink('goal', goal.goal_id, goal.title)} — ${progress}`;
  });
  return [es ? 'Progreso de los objetivos activos:' : 'Progress of active goals:', '', ...lines].join('\n');
}

function whoKnows(language: Language, out: { topic: string; people: KnowerRow[] }): string {
  const es = language === 'es';
  if (out.people.length === 0) return es ? `No encontré a nadie que haya trabajado en «${out.topic}».` : `I found nobody who has worked on “${out.topic}”.`;
  const lines = out.people.map((person) => {
    const sessions = es ? `${person.session_count} sesiones` : `${person.session_count} sessions`;
    const tasks = es ? `${person.task_count} tareas` : `${person.task_count} tasks`;
    return `- ${entityLink('user', person.actor_id, person.display_name)} — ${sessions}, ${tasks}, ${formatMinutes(person.minutes)}`;
  });
  return [es ? `Quién ha trabajado en «${out.topic}»:` : `Who has worked on “${out.topic}”:`, '', ...lines].join('\n');
}

function suggestion(language: Language, out: SuggestionOutput | { error: string }): string {
  if ('error' in out) return language === 'es' ? `No puedo proponer ese cambio: ${out.error}.` : `I can't propose that change: ${out.error}.`;
  return language === 'es'
    ? `Propuesta: ${out.summary}. Nada cambia hasta que pulses **Apply**.`
    : `Here is a proposal: ${out.summary}. Nothing changes until you press **Apply**.`;
}

function candidates(language: Language, out: { name: string; candidates: Candidate[] }): string {
  const es = language === 'es';
  if (out.candidates.length === 0) {
    return es ? `No encuentro a nadie en el espacio de trabajo que se llame «${out.name}».` : `I couldn't find anyone in the workspace called “${out.name}”.`;
  }
  return es
    ? `«${out.name}» puede ser más de una persona. Elige a quién te refieres abajo y vuelve a enviar la pregunta.`
    : `“${out.name}” could be more than one person. Pick who you mean below and send the question again.`;
}

const WRITERS: Record<string, (language: Language, output: never) => string> = {
  time_spent: timeSpent,
  get_plate: plate,
  list_open_tasks: openTasks,
  recent_sessions: recentSessions,
  goal_progress: goalProgress,
  who_knows: whoKnows,
  suggest_task: suggestion,
  suggest_task_status: suggestion,
  suggest_task_assignee: suggestion,
  suggest_candidates: candidates,
};

/** The Markdown of one tool's output. */
export function writeToolAnswer(language: Language, tool: string, output: unknown): string {
  const writer = WRITERS[tool];
  return writer ? writer(language, output as never) : '';
}

/** What the built-in engine says when it does not understand: plainly, with what it can answer. */
export function notUnderstood(language: Language): string {
  if (language === 'es') {
    return [
      'No he entendido la pregunta. Sin un modelo de lenguaje configurado respondo a preguntas como estas:',
      '',
      '- ¿Cuánto tiempo dediqué a *un objetivo, proyecto o #etiqueta* esta semana?',
      '- ¿Qué tengo en mi plato hoy?',
      '- ¿Qué tareas tengo abiertas? ¿Cuáles están estancadas?',
      '- ¿En qué trabajé ayer?',
      '- ¿Cómo van mis objetivos?',
      '- ¿Quién sabe de *un tema*?',
      '- Crea una tarea para *…* · Marca *una tarea* como hecha · Asigna *una tarea* a *alguien*',
    ].join('\n');
  }
  return [
    "I didn't understand that question. Without a language model configured, I can answer questions like these:",
    '',
    '- How much time did I spend on *a goal, project or #tag* this week?',
    "- What's on my plate today?",
    '- What are my open tasks? Which tasks are stalled?',
    '- What did I work on yesterday?',
    '- How are my goals going?',
    '- Who knows about *a topic*?',
    '- Create a task to *…* · Mark *a task* as done · Assign *a task* to *someone*',
  ].join('\n');
}
