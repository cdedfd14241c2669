import type { ReactNode } from 'react';
import type { IconComponent } from './icons';

export type EmptyStateProps = {
  icon?: IconComponent;
  title: ReactNode;
  /** One or two sentences on why it is empty and what to do. */
  children?: ReactNode;
  /** The way forward: usually one Button. */
  action?: ReactNode;
  /** Heading level of the title, to fit the page's outline. */
  level?: 2 | 3;
};

/** What a list, page or panel shows when it has nothing yet. */
export function EmptyState({ icon: Glyph, title, children, action, level = 2 }: EmptyStateProps) {
  const Heading = level === 2 ? 'h2' : 'h3';
  return (
    <div className="ui-empty">
      {Glyph && (
        <span className="ui-empty__icon" aria-hidden="true">
          <Glyph size={22} />
        </span>
      )}
      <Heading className="ui-empty__title">{title}</Heading>
      {children && <div className="ui-empty__text">{children}</div>}
      {action && <div className="ui-empty__action">{action}</div>}
    </div>
  );
}
