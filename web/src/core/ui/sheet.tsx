import { Dialog as RadixDialog } from 'radix-ui';
import type { ReactNode } from 'react';
import { classNames } from './class-names';
import { X } from './icons';
import { useReturnFocus } from './use-return-focus';

export type SheetProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  description?: ReactNode;
  /** The edge it slides in from. */
  side?: 'right' | 'left';
  footer?: ReactNode;
  children?: ReactNode;
};

/** A side sheet: a full-height modal panel with the dialog's focus and Escape contract. */
export function Sheet({ open, onOpenChange, title, description, side = 'right', footer, children }: SheetProps) {
  const returnFocus = useReturnFocus(open);
  return (
    <RadixDialog.Root open={open} onOpenChange={onOpenChange}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="ui-overlay" />
        <RadixDialog.Content
          className={classNames('ui-sheet', `ui-sheet--${side}`)}
          onCloseAutoFocus={returnFocus}
          {...(description ? {} : { 'aria-describedby': undefined })}
        >
          <header className="ui-dialog__head">
            <RadixDialog.Title className="ui-dialog__title">{title}</RadixDialog.Title>
            <RadixDialog.Close className="ui-icon-button ui-button--ghost ui-icon-button--sm" aria-label="Close">
              <X size={14} aria-hidden="true" />
            </RadixDialog.Close>
          </header>
          {description && <RadixDialog.Description className="ui-dialog__description">{description}</RadixDialog.Description>}
          <div className="ui-sheet__body">{children}</div>
          {footer && <footer className="ui-dialog__foot">{footer}</footer>}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
