/**
 * Secrets are recognised by their shape, not by a list of parameter names: this server's own tokens
 * (a short prefix, an underscore and 20 or more base64url characters), bearer credentials, the values
 * of query parameters and fields whose name speaks of a token, secret, password or hand-off, and a
 * six-digit number that follows the word "code".
 */
const SECRET_SHAPES: [RegExp, string][] = [
  [/\bz[a-z]{1,4}_[A-Za-z0-9_-]{20,}/g, ''],
  [/(\bbearer\s+)[^\s"',;]+/gi, '$1'],
  [/([?&#][\w.-]*(?:token|secret|password|handoff|refresh)[\w.-]*=)[^&#\s"']+/gi, '$1'],
  [/("[\w.-]*(?:token|secret|password)[\w.-]*"\s*:\s*")[^"]+/gi, '$1'],
  [/(\bcode\W{1,4}(?:is\s+)?)\d{6}\b/gi, '$1'],
];

export const REDACTED = '[redacted]';

/** The text with every secret-shaped part replaced by [redacted]. */
export function redactSecrets(text: string): string {
  let result = text;
  for (const [shape, keep] of SECRET_SHAPES) result = result.replace(shape, `${keep}${REDACTED}`);
  return result;
}

/** A log destination that redacts each line before it reaches the given stream. */
export function redactingStream(target: NodeJS.WritableStream): { write(line: string): void } {
  return { write: (line) => void target.write(redactSecrets(line)) };
}
