// Validator findings in words. The schema validator speaks of keywords and JSON pointers ("body/title must NOT
// have more than 500 characters"); callers get a sentence that names the field and what it must be.
import type { FastifyError, FastifySchemaValidationError } from 'fastify';

const TYPE_NAMES: Record<string, string> = {
  string: 'text',
  integer: 'a whole number',
  number: 'a number',
  boolean: 'true or false',
  object: 'an object',
  array: 'a list',
  null: 'empty (null)',
};

const FORMAT_NAMES: Record<string, string> = {
  'date-time': 'a date and time such as 2026-03-02T10:00:00Z',
  'calendar-date-time': 'a real date and time such as 2026-03-02T10:00:00Z',
  date: 'a date such as 2026-03-02',
  'calendar-date': 'a real date such as 2026-03-02',
  time: 'a time such as 09:30',
  email: 'an e-mail address',
  uri: 'a web address',
  uuid: 'an id',
};

/** Where the input was read from, named for the sentence about its root. */
const CONTEXT_NAMES: Record<string, string> = {
  body: 'The request body',
  querystring: 'The query',
  params: 'The address',
  headers: 'The request headers',
};

/** The value at a JSON pointer, named by its field as the caller sent it, and its place when it sits in a list. */
function labelAt(instancePath: string, context: string | undefined): string {
  const segments = instancePath.split('/').slice(1).map((segment) => segment.replace(/~1/g, '/').replace(/~0/g, '~'));
  let fieldIndex = segments.length - 1;
  while (fieldIndex >= 0 && /^\d+$/.test(segments[fieldIndex]!)) fieldIndex -= 1;
  if (fieldIndex < 0) return CONTEXT_NAMES[context ?? 'body'] ?? 'The request';
  const item = segments[fieldIndex + 1];
  const field = `"${segments[fieldIndex]!}"`;
  return item === undefined ? `The field ${field}` : `Item ${Number(item) + 1} of the field ${field}`;
}

const plural = (count: number, noun: string, nouns = `${noun}s`) => `${count} ${count === 1 ? noun : nouns}`;
const listOf = (values: unknown[]) => values.map((value) => (value === null ? 'null' : String(value))).join(', ');

function patternHint(pattern: string): string {
  if (pattern.includes('\\d{4}-\\d{2}-\\d{2}')) return ' must be a date such as 2026-03-02.';
  if (pattern.includes(':[0-5]\\d')) return ' must be a time such as 09:30.';
  if (/^\^\[0-9\]\{\d+(,\d+)?\}\$$/.test(pattern)) return ' must be digits only.';
  return ' is not in the expected form.';
}

/** One validator finding as a sentence a person can act on, never the validator's own schema text. */
function readableFinding(finding: FastifySchemaValidationError, context: string | undefined): string {
  const params = finding.params as Record<string, unknown>;
  const label = labelAt(finding.instancePath, context);
  const limit = Number(params.limit);
  switch (finding.keyword) {
    case 'required':
      return `The field "${String(params.missingProperty)}" is required.`;
    case 'additionalProperties':
      return `The request has an unknown field "${String(params.additionalProperty)}".`;
    case 'maxLength':
      return `${label} must be at most ${plural(limit, 'character')}.`;
    case 'minLength':
      return limit === 1 ? `${label} must not be empty.` : `${label} must be at least ${plural(limit, 'character')}.`;
    case 'maximum':
      return `${label} must be at most ${limit}.`;
    case 'minimum':
      return `${label} must be at least ${limit}.`;
    case 'exclusiveMaximum':
      return `${label} must be less than ${limit}.`;
    case 'exclusiveMinimum':
      return `${label} must be more than ${limit}.`;
    case 'maxItems':
      return `${label} must have at most ${plural(limit, 'item')}.`;
    case 'minItems':
      return `${label} must have at least ${plural(limit, 'item')}.`;
    case 'maxProperties':
      return `${label} must have at most ${plural(limit, 'entry', 'entries')}.`;
    case 'type': {
      const types = String(params.type).split(',');
      return `${label} must be ${types.map((type) => TYPE_NAMES[type] ?? type).join(' or ')}.`;
    }
    case 'enum':
      return `${label} must be one of: ${listOf((params.allowedValues as unknown[]) ?? [])}.`;
    case 'const':
      return `${label} must be ${listOf([params.allowedValue])}.`;
    case 'format':
      return `${label} must be ${FORMAT_NAMES[String(params.format)] ?? 'valid'}.`;
    case 'pattern':
      return label + patternHint(String(params.pattern));
    default:
      return `${label} is not valid.`;
  }
}

/** The first validator finding in words, naming the offending field. */
export function validationMessage(error: FastifyError): string {
  const first = error.validation?.[0];
  return first ? readableFinding(first, error.validationContext) : 'The request is not valid.';
}
