import type { ReactNode } from 'react';
import { classNames } from './class-names';
import { X, type IconComponent } from './icons';

export type Tone = 'neutral' | 'info' | 'success' | 'warning' | 'danger' | 'accent';

/** A small read-only label: a status, a count, a kind. */
export function Badge({ tone = 'neutral', children }: { tone?: Tone; children: ReactNode }) {
  return <span className={classNames('ui-badge', `ui-badge--${tone}`)}>{children}</span>;
}

export type ChipProps = {
  tone?: Tone;
  icon?: IconComponent;
  /** Makes the chip a button. */
  onClick?: () => void;
  /** Adds a remove button with this accessible name. */
  removeLabel?: string;
  onRemove?: () => void;
  /** Dashed outline: a value the system picked or derived, not the user. */
  derived?: boolean;
  title?: string;
  children: ReactNode;
};

/** A rounded token: a tag, a filter, a picked value; clickable and removable when asked. */
export function Chip({ tone = 'neutral', icon: Glyph, onClick, removeLabel, onRemove, derived = false, title, children }: ChipProps) {
  const className = classNames('ui-chip', `ui-chip--${tone}`, derived && 'ui-chip--derived', onClick && 'ui-chip--clickable');
  const body = (
    <>
      {Glyph && <Glyph size={13} aria-hidden="true" />}
      <span className="ui-chip__text">{children}</span>
    </>
  );
  return (
    <span className={onClick ? 'ui-chip-wrap' : className} title={onClick ? undefined : title}>
      {onClick ? (
        <button type="button" className={className} onClick={onClick} title={title}>
          {body}
        </button>
      ) : (
        body
      )}
      {onRemove && (
        <button type="button" className="ui-chip__remove" aria-label={removeLabel ?? 'Remove'} onClick={onRemove}>
          <X size={12} aria-hidden="true" />
        </button>
      )}
    </span>
  );
}
