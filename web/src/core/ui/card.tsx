import type { ReactNode } from 'react';
import { classNames } from './class-names';

export type CardProps = {
  /** A heading at the top, with optional actions at its right. */
  title?: ReactNode;
  actions?: ReactNode;
  /** "warm" for the sign-in card's off-white, "dashed" for placeholders. */
  variant?: 'plain' | 'warm' | 'dashed';
  padding?: 'sm' | 'md' | 'lg';
  /** The element: a section (with a heading) or a plain div. */
  as?: 'section' | 'div' | 'article';
  labelledBy?: string;
  children: ReactNode;
};

/** A bordered surface that groups content. */
export function Card({ title, actions, variant = 'plain', padding = 'md', as: Element = 'div', labelledBy, children }: CardProps) {
  return (
    <Element className={classNames('ui-card', `ui-card--${variant}`, `ui-card--pad-${padding}`)} aria-labelledby={labelledBy}>
      {(title || actions) && (
        <div className="ui-card__head">
          {title && <h2 className="ui-card__title" id={labelledBy}>{title}</h2>}
          {actions && <div className="ui-card__actions">{actions}</div>}
        </div>
      )}
      {children}
    </Element>
  );
}
