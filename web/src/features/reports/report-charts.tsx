// The reports' charts, drawn as plain SVG: two small charts do not justify a chart library in the page's bundle.
import { formatMinutes } from './report-format';

export interface DailyPoint {
  date: string;
  intentional_minutes: number;
  reactive_minutes: number;
  ratio?: number;
}

const WIDTH = 640;
const HEIGHT = 160;
const PAD = 24;

/** Intentional share per day as a line over 0–100 %. */
export function RatioChart({ points }: { points: readonly DailyPoint[] }) {
  if (points.length === 0) return null;
  const step = points.length > 1 ? (WIDTH - 2 * PAD) / (points.length - 1) : 0;
  const y = (ratio: number) => HEIGHT - PAD - ratio * (HEIGHT - 2 * PAD);
  const path = points.map((p, i) => `${i === 0 ? 'M' : 'L'}${PAD + i * step},${y(p.ratio ?? 0)}`).join(' ');
  return (
    <figure className="report-chart">
      <figcaption>Intentional vs Reactive over time</figcaption>
      <svg viewBox={`0 0 ${WIDTH} ${HEIGHT}`} role="img" aria-label="Intentional share per day">
        <line x1={PAD} x2={WIDTH - PAD} y1={y(0.6)} y2={y(0.6)} className="report-chart__guide" />
        <path d={path} className="report-chart__line" />
        {points.map((p, i) => (
          <circle key={p.date} cx={PAD + i * step} cy={y(p.ratio ?? 0)} r={3} className="report-chart__dot">
            <title>{`${p.date}: ${Math.round((p.ratio ?? 0) * 100)}% intentional`}</title>
          </circle>
        ))}
        <text x={PAD} y={HEIGHT - 6} className="report-chart__axis">{points[0]!.date}</text>
        <text x={WIDTH - PAD} y={HEIGHT - 6} textAnchor="end" className="report-chart__axis">{points[points.length - 1]!.date}</text>
      </svg>
    </figure>
  );
}

/** Intentional and reactive minutes per day, stacked. */
export function DailyBars({ points }: { points: readonly DailyPoint[] }) {
  if (points.length === 0) return null;
  const max = Math.max(1, ...points.map((p) => p.intentional_minutes + p.reactive_minutes));
  const slot = (WIDTH - 2 * PAD) / points.length;
  const barWidth = Math.max(2, slot * 0.7);
  const h = (minutes: number) => (minutes / max) * (HEIGHT - 2 * PAD);
  return (
    <figure className="report-chart">
      <figcaption>Daily activity</figcaption>
      <svg viewBox={`0 0 ${WIDTH} ${HEIGHT}`} role="img" aria-label="Intentional and reactive minutes per day">
        {points.map((p, i) => {
          const x = PAD + i * slot + (slot - barWidth) / 2;
          const intentional = h(p.intentional_minutes);
          const reactive = h(p.reactive_minutes);
          return (
            <g key={p.date}>
              <title>{`${p.date}: ${formatMinutes(p.intentional_minutes)} intentional, ${formatMinutes(p.reactive_minutes)} reactive`}</title>
              <rect x={x} y={HEIGHT - PAD - intentional} width={barWidth} height={intentional} className="report-chart__intentional" />
              <rect x={x} y={HEIGHT - PAD - intentional - reactive} width={barWidth} height={reactive} className="report-chart__reactive" />
            </g>
          );
        })}
        <text x={PAD} y={HEIGHT - 6} className="report-chart__axis">{points[0]!.date}</text>
        <text x={WIDTH - PAD} y={HEIGHT - 6} textAnchor="end" className="report-chart__axis">{points[points.length - 1]!.date}</text>
      </svg>
    </figure>
  );
}
