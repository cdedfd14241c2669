import { classNames } from './class-names';

export type SpinnerSize = 'sm' | 'md' | 'lg';

/** A turning ring. With a `label` it is announced as a status; without one it is decoration. */
export function Spinner({ size = 'md', label }: { size?: SpinnerSize; label?: string }) {
  return label ? (
    <span role="status" className="ui-spinner-wrap">
      <span className={classNames('ui-spinner', `ui-spinner--${size}`)} aria-hidden="true" />
      <span className="visually-hidden">{label}</span>
    </span>
  ) : (
    <span className={classNames('ui-spinner', `ui-spinner--${size}`)} aria-hidden="true" />
  );
}
