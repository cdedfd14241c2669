import { isLowOnTime, sprintProgress, type FocusSprint } from './focus-math';

/** A progress ring for a sprint: moss while time is ample, terracotta under a fifth of the plan. */
export function FocusRing({ sprint, remaining, size, stroke = Math.max(2, size / 9) }: { sprint: FocusSprint; remaining: number; size: number; stroke?: number }) {
  const radius = (size - stroke) / 2;
  const circumference = 2 * Math.PI * radius;
  const progress = sprintProgress(sprint, remaining);
  const tone = isLowOnTime(sprint, remaining) ? 'focus-ring--low' : 'focus-ring--ample';
  return (
    <svg className={`focus-ring ${tone}`} width={size} height={size} viewBox={`0 0 ${size} ${size}`} aria-hidden="true">
      <circle className="focus-ring__track" cx={size / 2} cy={size / 2} r={radius} strokeWidth={stroke} fill="none" />
      <circle
        className="focus-ring__value"
        cx={size / 2}
        cy={size / 2}
        r={radius}
        strokeWidth={stroke}
        fill="none"
        strokeDasharray={circumference}
        strokeDashoffset={circumference * progress}
        strokeLinecap="round"
        transform={`rotate(-90 ${size / 2} ${size / 2})`}
      />
    </svg>
  );
}
