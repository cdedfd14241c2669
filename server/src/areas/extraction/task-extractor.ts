/**
 * A deterministic, local extractor that turns pasted text into tasks: bullets and sentences become titles,
 * durations written in the text become estimates, and each task keeps the span of the text it came from.
 * When the text holds nothing to do, or (for project tasks) estimates are missing, it asks once.
 */

export interface ExtractMessage {
  role: 'user' | 'assistant';
  content: string;
}

export interface ExtractRequest {
  source_text: string;
  mode: 'plate' | 'project';
  messages: ExtractMessage[];
}

export interface ExtractedTask {
  title: string;
  estimated_minutes: number | null;
  description: string;
  source_offset_start: number | null;
  source_offset_end: number | null;
}

export type ExtractResult =
  | { status: 'questions'; assistant_message: string; questions: string[] }
  | { status: 'done'; assistant_message: string; tasks: ExtractedTask[] };

const BULLET = /^\s*(?:[-*•·]|\d{1,3}[.)]|\[[ xX]?\])\s+/;
const DURATION =
  /\(?\s*(?:~|about\s+|around\s+|approx\.?\s+|for\s+)?(\d+(?:[.,]\d+)?)\s*(hours?|hrs?|h|minutes?|mins?|m)\b(?:\s*(\d{1,2})\s*(?:minutes?|mins?|m)\b)?\s*\)?/i;
const FILLER_WORDS = /^(?:and|then|also|please|pls|todo:?|to do:?)\s+/i;
const MAX_TITLE = 500;

const ASK_FOR_TASKS = 'What needs doing? List the tasks, one per line.';
const ASK_FOR_ESTIMATES = 'Roughly how long does each task take? For example “30m each” or “2h”.';

/** Minutes written in a piece of text ("1.5h", "45 min", "1h 30m"), or null. */
export function parseMinutes(text: string): number | null {
  const match = DURATION.exec(text);
  if (!match) return null;
  const amount = Number(match[1]!.replace(',', '.'));
  const minutes = /^h/i.test(match[2]!) ? amount * 60 + Number(match[3] ?? 0) : amount;
  return minutes > 0 ? Math.round(minutes) : null;
}

interface Span {
  text: string;
  start: number;
}

/** Bulleted lines, else the sentences of each line; headings (ending in a colon) are left out. */
function candidateSpans(source: string): Span[] {
  const spans: Span[] = [];
  let lineStart = 0;
  for (const line of source.split('\n')) {
    const bullet = BULLET.exec(line);
    if (bullet) spans.push({ text: line.slice(bullet[0].length), start: lineStart + bullet[0].length });
    else {
      const sentence = /[^.!?;]+[.!?;]?/g;
      for (let match = sentence.exec(line); match; match = sentence.exec(line)) spans.push({ text: match[0], start: lineStart + match.index });
    }
    lineStart += line.length + 1;
  }
  return spans.filter((span) => {
    const trimmed = span.text.trim();
    return trimmed.length > 0 && !trimmed.endsWith(':') && /[a-z]/i.test(trimmed);
  });
}

function toTask(span: Span | string, mode: ExtractRequest['mode']): ExtractedTask | null {
  const { text, start } = typeof span === 'string' ? { text: span, start: null } : span;
  const estimate = parseMinutes(text);
  const title = text
    .replace(DURATION, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .replace(FILLER_WORDS, '')
    .replace(/[\s.;,!-]+$/, '')
    .slice(0, MAX_TITLE);
  if (title.split(' ').filter(Boolean).length < 1 || !/[a-z]/i.test(title)) return null;
  const leading = start === null ? 0 : text.length - text.trimStart().length;
  return {
    title: title.charAt(0).toUpperCase() + title.slice(1),
    estimated_minutes: estimate,
    description: mode === 'project' ? text.trim() : '',
    source_offset_start: start === null ? null : start + leading,
    source_offset_end: start === null ? null : start + text.trimEnd().length,
  };
}

const asked = (messages: ExtractMessage[], question: string) => messages.some((message) => message.role === 'assistant' && message.content.includes(question));
/** The user's reply to a question: the first user message after the assistant asked it. */
function answerTo(messages: ExtractMessage[], question: string): string | null {
  const index = messages.findIndex((message) => message.role === 'assistant' && message.content.includes(question));
  if (index < 0) return null;
  return messages.slice(index + 1).find((message) => message.role === 'user')?.content ?? null;
}

export function extractTasks(request: ExtractRequest): ExtractResult {
  const { source_text: source, mode, messages } = request;
  let tasks = candidateSpans(source)
    .map((span) => toTask(span, mode))
    .filter((task): task is ExtractedTask => task !== null);

  if (tasks.length === 0) {
    const answer = answerTo(messages, ASK_FOR_TASKS);
    if (answer === null) {
      return { status: 'questions', assistant_message: `I couldn't find anything to do in that text. ${ASK_FOR_TASKS}`, questions: [ASK_FOR_TASKS] };
    }
    tasks = answer
      .split(/\n|,|;/)
      .map((line) => toTask(line.replace(BULLET, ''), mode))
      .filter((task): task is ExtractedTask => task !== null);
  }

  const missing = tasks.filter((task) => task.estimated_minutes === null).length;
  if (mode === 'project' && missing > 0 && tasks.length > 0) {
    if (!asked(messages, ASK_FOR_ESTIMATES)) {
      const which = missing === tasks.length ? 'None of the tasks has' : `${missing} of ${tasks.length} tasks have no`;
      const message = missing === tasks.length ? `${which} a time estimate. ${ASK_FOR_ESTIMATES}` : `${which} time estimate. ${ASK_FOR_ESTIMATES}`;
      return { status: 'questions', assistant_message: message, questions: [ASK_FOR_ESTIMATES] };
    }
    const fallback = parseMinutes(answerTo(messages, ASK_FOR_ESTIMATES) ?? '');
    tasks = tasks.map((task) => ({ ...task, estimated_minutes: task.estimated_minutes ?? fallback }));
  }

  const word = tasks.length === 1 ? 'task' : 'tasks';
  return {
    status: 'done',
    assistant_message: tasks.length > 0 ? `Found ${tasks.length} ${word}.` : 'Still nothing to turn into a task.',
    tasks,
  };
}
