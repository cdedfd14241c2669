// Minutes as people read them: "<1m", "{m}m", "{h}h" or "{h}h {m}m" — rounded first, so never "1h 60m".

export function formatMinutes(minutes: number): string {
  if (!Number.isFinite(minutes) || minutes <= 0) return '0m';
  if (minutes < 1) return '<1m';
  const rounded = Math.round(minutes);
  if (rounded < 60) return `${rounded}m`;
  const rest = rounded % 60;
  return rest ? `${Math.floor(rounded / 60)}h ${rest}m` : `${Math.floor(rounded / 60)}h`;
}
