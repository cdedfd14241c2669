// Minutes as people read them: "<1m", "{m}m", "{h}h" or "{h}h {m}m" — rounded first, so never "1h 60m".

export function formatMinutes(minutes: number): string {
  if (!Number.isFinite(minutes) || minutes <= 0) return '0m';
  if (minutes < 1) return '<1m';
  const rounded = Math.round(minutes);
  if (rounded < 60) return `${rounded}m`;
  const rest = rounded % 60;
  return rest ? `${Math.floor(rounded / 60)}h ${rest}m` : `${Math.floor(rounded / 60)}h`;
}

/** Capacity hours: "0h", one decimal below 10 hours, whole hours from 10 up. */
export function formatHours(minutes: number): string {
  const hours = minutes / 60;
  if (!Number.isFinite(hours) || hours === 0) return '0h';
  // Rounded to a tenth first, so 9.98 hours read "10h", never "10.0h".
  const tenths = Math.round(hours * 10) / 10;
  return tenths >= 10 ? `${Math.round(hours)}h` : `${tenths.toFixed(1)}h`;
}
