import { foldText } from './assistant-tools.js';
import type { PeriodName } from './period.js';

export type Language = 'en' | 'es';

export interface PlannedCall {
  tool: string;
  args: Record<string, unknown>;
  /**
   * A call that depends on this one's output: when it gives one, that call answers instead and this one only
   * served to look something up; when it gives null, this call's output is the answer.
   */
  then?: (output: unknown) => PlannedCall | null;
}

export interface Plan {
  language: Language;
  /** Empty when the question is not one the built-in planner understands. */
  calls: PlannedCall[];
}

const SPANISH_MARKERS = /\b(cuanto|cuantas|cuantos|que|quien|quienes|tengo|tareas|tarea|semana|hoy|ayer|mes|objetivos?|metas?|proyecto|dedique|trabaje|crea|crear|marca|asigna|asignar|como|mis|mi|plato|sesiones|pasada|esta|este)\b/;

/** Spanish when the question uses Spanish words or marks; English otherwise. */
export function languageOf(question: string): Language {
  if (/[¿¡ñ]/.test(question.toLowerCase())) return 'es';
  return SPANISH_MARKERS.test(foldText(question)) ? 'es' : 'en';
}

/** Period phrases, most specific first; the text is already folded (lower case, no accents). */
const PERIOD_PHRASES: Array<[RegExp, PeriodName]> = [
  [/\b(last|past|previous) week\b|\bsemana pasada\b/, 'last_week'],
  [/\b(this|current) week\b|\besta semana\b|\bweek\b|\bsemana\b/, 'this_week'],
  [/\b(last|past|previous) month\b|\bmes pasado\b/, 'last_month'],
  [/\b(this|current) month\b|\beste mes\b/, 'this_month'],
  [/\blast 7 days\b|\bultimos 7 dias\b/, 'last_7_days'],
  [/\blast 30 days\b|\bultimos 30 dias\b/, 'last_30_days'],
  [/\byesterday\b|\bayer\b/, 'yesterday'],
  [/\btoday\b|\bhoy\b/, 'today'],
];

export function periodIn(folded: string): PeriodName | null {
  for (const [pattern, period] of PERIOD_PHRASES) if (pattern.test(folded)) return period;
  return null;
}

/** The subject after "on"/"en"/"a"/"for", with the period and punctuation taken off: "on the launch this week?" → "launch". */
function subjectAfter(folded: string, markers: RegExp): string {
  const match = markers.exec(folded);
  if (!match) return '';
  let subject = folded.slice(match.index + match[0].length);
  for (const [pattern] of PERIOD_PHRASES) subject = subject.replace(pattern, ' ');
  return subject
    .replace(/[?¿!¡.,;:"“”«»]/g, ' ')
    .replace(/\b(so far|in total|en total|hasta ahora|the|el|la|los|las|my|mi|mis)\b/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

const GROUP_WORDS: Array<[RegExp, 'goal' | 'project' | 'tag']> = [
  [/\b(goals?|objetivos?|metas?)\b/, 'goal'],
  [/\b(projects?|proyectos?)\b/, 'project'],
  [/\b(tags?|etiquetas?)\b/, 'tag'],
];

function groupIn(folded: string): 'goal' | 'project' | 'tag' | undefined {
  for (const [pattern, group] of GROUP_WORDS) if (pattern.test(folded)) return group;
  return undefined;
}

type Rule = (folded: string, original: string) => PlannedCall[] | null;

/** Each rule recognises one family of questions; the first that answers wins. */
const RULES: Rule[] = [
  // Proposals come first: "create a task to review the time report" is not a time question.
  (_folded, original) => {
    const match = /^(?:please\s+)?(?:create|add|make|new)\s+(?:a\s+|an\s+)?(?:new\s+)?task\s+(?:to\s+|for\s+|called\s+|named\s+)?(.+)$/i.exec(original.trim())
      ?? /^(?:por favor\s+)?(?:crea|crear|anade|añade|agrega)\s+(?:una\s+)?(?:nueva\s+)?tarea\s+(?:para\s+|llamada\s+)?(.+)$/i.exec(original.trim());
    return match ? [{ tool: 'suggest_task', args: { title: match[1]!.replace(/[.!?]+$/, '').trim() } }] : null;
  },
  (folded) => {
    const match = /^(?:please\s+)?mark\s+(?:the\s+)?(.+?)\s+as\s+(done|complete|completed|finished|in progress|started|cancelled|canceled)\b/.exec(folded)
      ?? /^(?:por favor\s+)?marca(?:r)?\s+(?:la\s+tarea\s+|el\s+|la\s+)?(.+?)\s+como\s+(hecha|hecho|terminada|terminado|completada|completado|en curso|cancelada|cancelado)\b/.exec(folded);
    if (!match) return null;
    const word = match[2]!;
    const status = /progress|started|en curso/.test(word) ? 'in_progress' : /cancel/.test(word) ? 'cancelled' : 'done';
    return [{ tool: 'suggest_task_status', args: { task: match[1]!, status } }];
  },
  // "Assign the login bug to Ana": the person is looked up first; a name that fits several teammates (or none
  // beyond doubt) is answered with the candidates to pick from, one that fits one person with the proposal.
  (folded) => {
    const match = /^(?:please\s+)?(?:assign|give|hand)\s+(?:the\s+task\s+|the\s+)?(.+?)\s+to\s+(@?[\p{L}\p{N}][\p{L}\p{N} .'-]*?)[\s.!?]*$/u.exec(folded)
      ?? /^(?:por favor\s+)?(?:asigna|asignar|asignale|pasale|pasa)\s+(?:la\s+tarea\s+|la\s+|el\s+)?(.+?)\s+a\s+(@?[\p{L}\p{N}][\p{L}\p{N} .'-]*?)[\s.!?]*$/u.exec(folded);
    if (!match) return null;
    const [, task, person] = match as unknown as [string, string, string];
    return [{
      tool: 'suggest_candidates',
      args: { name: person },
      then: (output) => {
        const resolved = (output as { resolved_actor_id?: unknown }).resolved_actor_id;
        return typeof resolved === 'string' ? { tool: 'suggest_task_assignee', args: { task, assignee: resolved } } : null;
      },
    }];
  },
  (folded) => {
    if (!/\b(how much time|how long|how many hours|how many minutes|time did i spend|time have i spent|cuanto tiempo|cuantas horas|cuantos minutos)\b/.test(folded)) return null;
    const period = periodIn(folded) ?? 'this_week';
    const written = subjectAfter(folded, /\b(?:on|for|working on|trabajando en|en|a|con)\s/);
    // "#billing" names a tag; other subjects may be a goal, a project or a tag.
    const subject = written.replace(/^#/, '');
    const groupBy = written.startsWith('#') ? 'tag' : subject ? undefined : groupIn(folded);
    return [{ tool: 'time_spent', args: { period, ...(subject ? { subject } : {}), ...(groupBy ? { group_by: groupBy } : {}) } }];
  },
  (folded) => {
    if (!/\b(where did (my|the) time go|time by (goal|project|tag)|breakdown|en que (se fue|gaste|invert)|a donde se fue|reparto)\b/.test(folded)) return null;
    return [{ tool: 'time_spent', args: { period: periodIn(folded) ?? 'this_week', group_by: groupIn(folded) ?? 'project' } }];
  },
  (folded) => {
    if (!/\b(who knows|who worked on|who has worked on|who is working on|who can help with|expert on|quien sabe|quien conoce|quien trabajo en|quien ha trabajado en)\b/.test(folded)) return null;
    const topic = subjectAfter(folded, /\b(?:knows|knows about|worked on|working on|help with|expert on|sabe de|sabe sobre|sabe|conoce|trabajo en|trabajado en)\s/);
    return topic ? [{ tool: 'who_knows', args: { topic } }] : null;
  },
  (folded) => (/\b(plate|plato|today'?s list|lista de hoy|que tengo (para )?hoy|what'?s on (my )?(list|agenda) today)\b/.test(folded) ? [{ tool: 'get_plate', args: {} }] : null),
  (folded) => (/\b(stalled|stuck|blocked|overdue|estancad[ao]s?|atascad[ao]s?|paradas?)\b/.test(folded) && /\b(tasks?|tareas?)\b/.test(folded)
    ? [{ tool: 'list_open_tasks', args: { stalled: true } }]
    : null),
  (folded) => (/\b(tasks?|to ?dos?|tareas?|pendientes)\b/.test(folded) ? [{ tool: 'list_open_tasks', args: {} }] : null),
  (folded) => {
    if (!/\b(goals?|objetivos?|metas?|okrs?)\b/.test(folded)) return null;
    const goal = subjectAfter(folded, /\b(?:goal|objetivo|meta)\s/);
    return [{ tool: 'goal_progress', args: goal ? { goal } : {} }];
  },
  (folded) => {
    if (!/\b(what did i (work|do)|what have i (been working|worked|done)|my (recent )?sessions|en que trabaje|que hice|mis sesiones|sesiones recientes)\b/.test(folded)) return null;
    return [{ tool: 'recent_sessions', args: { period: periodIn(folded) ?? 'last_7_days' } }];
  },
];

/** Maps a question to the tools that answer it, without a language model; no calls when none fits. */
export function plan(question: string): Plan {
  const folded = foldText(question);
  const language = languageOf(question);
  for (const rule of RULES) {
    const calls = rule(folded, question);
    if (calls) return { language, calls };
  }
  return { language, calls: [] };
}
