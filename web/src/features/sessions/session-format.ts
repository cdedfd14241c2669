// How session times read in the interface.

const pad = (value: number) => String(value).padStart(2, '0');

/** HH:MM:SS, each part zero-padded to two digits; hours may grow past two digits. */
export function formatElapsed(totalSeconds: number): string {
  const seconds = Math.max(0, Math.floor(totalSeconds));
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  return `${pad(hours)}:${pad(minutes)}:${pad(seconds % 60)}`;
}

/** Minutes worked as "{m}m" below an hour, else "{h}h {r}m" without a zero "{r}m"; at least one minute. */
export function formatWorkedMinutes(workedMin: number): string {
  const m = Math.max(1, Math.round(workedMin) || 0);
  if (m < 60) return `${m}m`;
  const rest = m % 60;
  return `${Math.floor(m / 60)}h ${rest ? `${rest}m` : ''}`.trim();
}

/** A tracked duration: "<1m" below a minute, else rounded minutes as "{m}m", "{h}h {m}m" or "{h}h". */
export function formatTrackedMinutes(minutes: number): string {
  if (minutes < 1) return '<1m';
  const rounded = Math.round(minutes);
  if (rounded < 60) return `${rounded}m`;
  const rest = rounded % 60;
  return rest ? `${Math.floor(rounded / 60)}h ${rest}m` : `${Math.floor(rounded / 60)}h`;
}
