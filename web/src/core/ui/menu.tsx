import { DropdownMenu } from 'radix-ui';
import type { ReactElement, ReactNode } from 'react';
import { classNames } from './class-names';
import { Check, type IconComponent } from './icons';
import { Spinner } from './spinner';

export type MenuProps = {
  /** The button that opens the menu (a Button or IconButton); it receives the menu's ARIA wiring. */
  trigger: ReactElement;
  /** The menu's accessible name. */
  label: string;
  side?: 'top' | 'bottom' | 'left' | 'right';
  align?: 'start' | 'center' | 'end';
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  children: ReactNode;
};

/** A dropdown menu: arrow keys move between items, typing jumps to an item, Escape closes and refocuses the trigger. */
export function Menu({ trigger, label, side = 'bottom', align = 'start', open, onOpenChange, children }: MenuProps) {
  return (
    <DropdownMenu.Root open={open} onOpenChange={onOpenChange}>
      <DropdownMenu.Trigger asChild>{trigger}</DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="ui-menu" aria-label={label} side={side} align={align} sideOffset={4} collisionPadding={8}>
          {children}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

export type MenuItemProps = {
  /** Called when chosen; `event.preventDefault()` keeps the menu open (e.g. while the choice is applied). */
  onSelect?: (event: Event) => void;
  /** Marks the item that stands for the current state (the current workspace), with a check mark. */
  current?: boolean;
  /** Shows a spinner while the item's choice is under way. */
  busy?: boolean;
  busyLabel?: string;
  disabled?: boolean;
  tone?: 'default' | 'danger';
  icon?: IconComponent;
  /** A second, muted line under the label. */
  detail?: ReactNode;
  /** A keyboard hint at the right (a Kbd). */
  shortcut?: ReactNode;
  children: ReactNode;
};

export function MenuItem({ onSelect, current, busy, busyLabel = 'Loading', disabled, tone = 'default', icon: Glyph, detail, shortcut, children }: MenuItemProps) {
  return (
    <DropdownMenu.Item
      className={classNames('ui-menu__item', tone === 'danger' && 'ui-menu__item--danger')}
      disabled={disabled}
      onSelect={onSelect}
      aria-current={current ? 'true' : undefined}
      aria-busy={busy || undefined}
    >
      {Glyph && <Glyph size={15} aria-hidden="true" />}
      <span className="ui-menu__text">
        <span>{children}</span>
        {detail && <span className="ui-menu__detail">{detail}</span>}
      </span>
      {shortcut && <span className="ui-menu__shortcut">{shortcut}</span>}
      {current && <Check size={15} aria-hidden="true" />}
      {busy && <Spinner size="sm" label={busyLabel} />}
    </DropdownMenu.Item>
  );
}

/** A menu item that is a link (opens an address, possibly in a new tab). */
export function MenuLink({ href, external = false, icon: Glyph, title, children }: { href: string; external?: boolean; icon?: IconComponent; title?: string; children: ReactNode }) {
  return (
    <DropdownMenu.Item asChild className="ui-menu__item">
      <a href={href} title={title} {...(external ? { target: '_blank', rel: 'noreferrer' } : {})}>
        {Glyph && <Glyph size={15} aria-hidden="true" />}
        <span className="ui-menu__text">{children}</span>
      </a>
    </DropdownMenu.Item>
  );
}

export function MenuCheckboxItem({ checked, onCheckedChange, children }: { checked: boolean; onCheckedChange: (checked: boolean) => void; children: ReactNode }) {
  return (
    <DropdownMenu.CheckboxItem
      className="ui-menu__item"
      checked={checked}
      onCheckedChange={onCheckedChange}
      onSelect={(event) => event.preventDefault()}
    >
      <span className="ui-menu__check" aria-hidden="true">{checked && <Check size={14} />}</span>
      <span className="ui-menu__text">{children}</span>
    </DropdownMenu.CheckboxItem>
  );
}

export function MenuLabel({ children }: { children: ReactNode }) {
  return <DropdownMenu.Label className="ui-menu__label">{children}</DropdownMenu.Label>;
}

export function MenuSeparator() {
  return <DropdownMenu.Separator className="ui-menu__separator" />;
}
