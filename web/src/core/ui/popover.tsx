import { Popover as RadixPopover } from 'radix-ui';
import type { ReactElement, ReactNode } from 'react';
import { classNames } from './class-names';

export type PopoverProps = {
  /** The control that opens it; it receives the popover's ARIA wiring. */
  trigger?: ReactElement;
  /** Positions the popover against this element instead of the trigger (for popovers opened by a shortcut). */
  anchor?: ReactElement;
  /** The accessible name of the popup. */
  label: string;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  side?: 'top' | 'bottom' | 'left' | 'right';
  align?: 'start' | 'center' | 'end';
  width?: 'auto' | 'sm' | 'md' | 'lg';
  onOpenAutoFocus?: (event: Event) => void;
  children: ReactNode;
};

/** A non-modal popup by a control: Escape or a press outside closes it and focus returns to the trigger. */
export function Popover({ trigger, anchor, label, open, onOpenChange, side = 'bottom', align = 'start', width = 'auto', onOpenAutoFocus, children }: PopoverProps) {
  return (
    <RadixPopover.Root open={open} onOpenChange={onOpenChange}>
      {trigger && <RadixPopover.Trigger asChild>{trigger}</RadixPopover.Trigger>}
      {anchor && <RadixPopover.Anchor asChild>{anchor}</RadixPopover.Anchor>}
      <RadixPopover.Portal>
        <RadixPopover.Content
          className={classNames('ui-popover', `ui-popover--${width}`)}
          aria-label={label}
          role="dialog"
          side={side}
          align={align}
          sideOffset={6}
          collisionPadding={8}
          onOpenAutoFocus={onOpenAutoFocus}
        >
          {children}
        </RadixPopover.Content>
      </RadixPopover.Portal>
    </RadixPopover.Root>
  );
}
