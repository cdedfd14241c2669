import { Dialog as RadixDialog } from 'radix-ui';
import type { ReactNode } from 'react';
import { classNames } from './class-names';
import { X } from './icons';
import { useReturnFocus } from './use-return-focus';

export type DialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  /** A line under the title, read out as the dialog's description. */
  description?: ReactNode;
  /** Buttons at the foot, right-aligned. */
  footer?: ReactNode;
  size?: 'sm' | 'md' | 'lg';
  /** "top" drops the dialog from the top of the window (palettes); "center" is the default. */
  placement?: 'center' | 'top';
  /** Keeps the title for assistive technology only (the content names itself visually). */
  hideTitle?: boolean;
  /** Hides the corner close button (the footer offers the ways out). */
  hideClose?: boolean;
  /** Refuses Escape and outside presses, e.g. while a save is in flight. */
  dismissible?: boolean;
  /** Called when the dialog opens, instead of focusing its first control. */
  onOpenAutoFocus?: (event: Event) => void;
  children?: ReactNode;
};

/**
 * A modal dialog: focus moves inside and stays there, Escape and the backdrop close it, and focus returns to
 * what opened it.
 */
export function Dialog({
  open,
  onOpenChange,
  title,
  description,
  footer,
  size = 'md',
  placement = 'center',
  hideTitle = false,
  hideClose = false,
  dismissible = true,
  onOpenAutoFocus,
  children,
}: DialogProps) {
  const returnFocus = useReturnFocus(open);
  const refuse = (event: Event) => {
    if (!dismissible) event.preventDefault();
  };
  return (
    <RadixDialog.Root open={open} onOpenChange={onOpenChange}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="ui-overlay" />
        <RadixDialog.Content
          className={classNames('ui-dialog', `ui-dialog--${size}`, placement === 'top' && 'ui-dialog--top')}
          onEscapeKeyDown={refuse}
          onPointerDownOutside={refuse}
          onOpenAutoFocus={onOpenAutoFocus}
          onCloseAutoFocus={returnFocus}
          {...(description ? {} : { 'aria-describedby': undefined })}
        >
          <header className={hideTitle && hideClose ? 'visually-hidden' : 'ui-dialog__head'}>
            <RadixDialog.Title className={hideTitle ? 'visually-hidden' : 'ui-dialog__title'}>{title}</RadixDialog.Title>
            {!hideClose && (
              <RadixDialog.Close className="ui-icon-button ui-button--ghost ui-icon-button--sm" aria-label="Close">
                <X size={14} aria-hidden="true" />
              </RadixDialog.Close>
            )}
          </header>
          {description && <RadixDialog.Description className="ui-dialog__description">{description}</RadixDialog.Description>}
          <div className="ui-dialog__body">{children}</div>
          {footer && <footer className="ui-dialog__foot">{footer}</footer>}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
