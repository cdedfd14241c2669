import { Slot } from 'radix-ui';
import type { ButtonHTMLAttributes, ReactElement, ReactNode, Ref } from 'react';
import { classNames } from './class-names';
import type { IconComponent } from './icons';
import { Spinner } from './spinner';

export type ButtonTone = 'primary' | 'secondary' | 'ghost' | 'danger';
export type ButtonSize = 'sm' | 'md' | 'lg';

type NativeButtonProps = Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'className' | 'style'>;

export type ButtonProps = NativeButtonProps & {
  tone?: ButtonTone;
  size?: ButtonSize;
  /** Shows a spinner in place of the icon, keeps the width and refuses presses while true. */
  loading?: boolean;
  /** Icon shown before the label. */
  icon?: IconComponent;
  /** Icon shown after the label (a chevron, an arrow). */
  trailingIcon?: IconComponent;
  /** Stretches the button across its container. */
  wide?: boolean;
  ref?: Ref<HTMLButtonElement>;
  children?: ReactNode;
};

const ICON_SIZE: Record<ButtonSize, number> = { sm: 14, md: 16, lg: 18 };

export function Button({
  tone = 'secondary',
  size = 'md',
  loading = false,
  icon: LeadingIcon,
  trailingIcon: TrailingIcon,
  wide = false,
  type = 'button',
  disabled,
  children,
  ref,
  ...rest
}: ButtonProps) {
  return (
    <button
      ref={ref}
      type={type}
      className={classNames('ui-button', `ui-button--${tone}`, `ui-button--${size}`, wide && 'ui-button--wide')}
      disabled={disabled || loading}
      aria-busy={loading || undefined}
      {...rest}
    >
      {loading ? <Spinner size="sm" /> : LeadingIcon && <LeadingIcon size={ICON_SIZE[size]} aria-hidden="true" />}
      {children}
      {TrailingIcon && <TrailingIcon size={ICON_SIZE[size]} aria-hidden="true" />}
    </button>
  );
}

export type IconButtonProps = Omit<NativeButtonProps, 'children' | 'aria-label'> & {
  /** The accessible name, also shown as the native tooltip unless `title` says otherwise. */
  label: string;
  icon: IconComponent;
  tone?: Exclude<ButtonTone, 'primary'> | 'primary';
  size?: ButtonSize;
  loading?: boolean;
  /** A count or dot drawn on the icon's corner (the bell's unread count). */
  badge?: ReactNode;
  ref?: Ref<HTMLButtonElement>;
};

/**
 * A link drawn as a button, for navigation that reads as an action ("Go home"): pass the link element
 * (`<Link to="/">Go home</Link>`, `<WorkspaceLink …>`) as the only child.
 */
export function ButtonLink({ tone = 'secondary', size = 'md', children }: { tone?: ButtonTone; size?: ButtonSize; children: ReactElement }) {
  return <Slot.Root className={classNames('ui-button', `ui-button--${tone}`, `ui-button--${size}`)}>{children}</Slot.Root>;
}

/** A square button holding one icon; its `label` is its accessible name. */
export function IconButton({
  label,
  icon: Glyph,
  tone = 'ghost',
  size = 'md',
  loading = false,
  badge,
  title,
  type = 'button',
  disabled,
  ref,
  ...rest
}: IconButtonProps) {
  return (
    <button
      ref={ref}
      type={type}
      aria-label={label}
      title={title ?? label}
      className={classNames('ui-icon-button', `ui-button--${tone}`, `ui-icon-button--${size}`)}
      disabled={disabled || loading}
      aria-busy={loading || undefined}
      {...rest}
    >
      {loading ? <Spinner size="sm" /> : <Glyph size={ICON_SIZE[size]} aria-hidden="true" />}
      {badge !== undefined && badge !== null && <span className="ui-icon-button__badge" aria-hidden="true">{badge}</span>}
    </button>
  );
}
