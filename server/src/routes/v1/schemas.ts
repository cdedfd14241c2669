/** Small builders for route schemas: bodies are closed objects, so unknown fields are refused with 400. */

type Schema = Record<string, unknown>;

export function body(properties: Record<string, Schema>, required: string[] = []): Schema {
  return { type: 'object', additionalProperties: false, properties, required };
}

export const emptyBody = body({});

export const str = (maxLength: number, minLength = 0): Schema => ({ type: 'string', minLength, maxLength });
export const nullableStr = (maxLength: number): Schema => ({ type: ['string', 'null'], maxLength });
export const int = (minimum: number, maximum: number): Schema => ({ type: 'integer', minimum, maximum });
export const nullableInt = (minimum: number, maximum: number): Schema => ({ type: ['integer', 'null'], minimum, maximum });
export const bool: Schema = { type: 'boolean' };
export const oneOf = (...values: (string | null)[]): Schema => ({ enum: values });
export const id: Schema = { type: 'string', minLength: 1, maxLength: 100 };
export const nullableId: Schema = { type: ['string', 'null'], minLength: 1, maxLength: 100 };
export const tags: Schema = { type: 'array', maxItems: 50, items: { type: 'string', minLength: 1, maxLength: 60 } };
/** A real calendar day, YYYY-MM-DD (2024-13-45 and 0000-00-00 are refused). */
export const date: Schema = { type: 'string', format: 'calendar-date' };
export const nullableDate: Schema = { type: ['string', 'null'], format: 'calendar-date' };
/** A real moment as an RFC 3339 date-time, or null. */
export const timestamp: Schema = { type: ['string', 'null'], format: 'calendar-date-time' };
export const clockTime: Schema = { type: 'string', pattern: '^([01]\\d|2[0-3]):[0-5]\\d$' };
export const nullableClockTime: Schema = { ...clockTime, type: ['string', 'null'] };
/** Days of the week, 1 (Monday) to 7 (Sunday). */
export const weekdays: Schema = { type: 'array', maxItems: 7, items: { type: 'integer', minimum: 1, maximum: 7 } };
export const email: Schema = { type: 'string', format: 'email', maxLength: 320 };

/** Query strings arrive as text; numbers are matched as digits and converted by the handler. */
export const queryInt: Schema = { type: 'string', pattern: '^[0-9]{1,6}$' };

export function query(properties: Record<string, Schema>, required: string[] = []): Schema {
  return { type: 'object', properties, required };
}

export function params(...names: string[]): Schema {
  return { type: 'object', properties: Object.fromEntries(names.map((name) => [name, id])), required: names };
}

/** A query integer clamped into range, with a default when absent. */
export function limitFrom(value: string | undefined, fallback: number, max: number): number {
  if (value === undefined) return fallback;
  return Math.max(1, Math.min(max, Number(value)));
}
