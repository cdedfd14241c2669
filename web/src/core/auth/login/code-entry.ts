// The e-mailed sign-in code: six digits, shown as "123 456".
export const CODE_LENGTH = 6;

/** Keeps only digits, at most six, and shows them as three digits, a space and three digits. */
export function formatLoginCode(typed: string): string {
  const digits = typed.replace(/\D/g, '').slice(0, CODE_LENGTH);
  return digits.length > 3 ? `${digits.slice(0, 3)} ${digits.slice(3)}` : digits;
}

/** The digits of a formatted code, as sent to the server. */
export function loginCodeDigits(formatted: string): string {
  return formatted.replace(/\D/g, '');
}
