import { classNames } from './class-names';

export type SkeletonProps = {
  /** Text lines, a block (card, chart) or a circle (avatar). */
  shape?: 'line' | 'block' | 'circle';
  /** How many lines (shape "line"). */
  lines?: number;
  /** The height of a block, in rem. */
  height?: number;
};

/** A pulsing stand-in for content that is loading; hidden from assistive technology. */
export function Skeleton({ shape = 'line', lines = 1, height = 6 }: SkeletonProps) {
  if (shape === 'line') {
    return (
      <span className="ui-skeleton-lines" aria-hidden="true">
        {Array.from({ length: lines }, (_, index) => (
          <span key={index} className={classNames('ui-skeleton', 'ui-skeleton--line', index === lines - 1 && lines > 1 && 'ui-skeleton--last')} />
        ))}
      </span>
    );
  }
  return <span className={classNames('ui-skeleton', `ui-skeleton--${shape}`)} style={shape === 'block' ? { height: `${height}rem` } : undefined} aria-hidden="true" />;
}

/** A region that is loading: announced once as busy, with skeletons for its shape. */
export function LoadingRegion({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div role="status" aria-busy="true" aria-label={label} className="ui-loading-region">
      {children}
    </div>
  );
}
