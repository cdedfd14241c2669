import { Popover as RadixPopover } from 'radix-ui';
import { useId, useState, type KeyboardEvent, type ReactNode } from 'react';
import { classNames } from './class-names';
import { useFieldWiring } from './field';

export type ComboboxOption = { value: string; label: string; detail?: ReactNode };

export type ComboboxProps = {
  /** The options matching the current text; the caller filters (often on the server). */
  options: readonly ComboboxOption[];
  inputValue: string;
  onInputChange: (text: string) => void;
  onPick: (option: ComboboxOption) => void;
  /** The accessible name when the combobox is not inside a Field. */
  label?: string;
  placeholder?: string;
  /** Shown in the list when no option matches; "" keeps the list closed then. */
  emptyText?: string;
  loading?: boolean;
};

/**
 * A text field with a list of options under it: Down/Up move the highlight, Enter picks, Escape closes the
 * list. Focus stays in the field; the highlighted option is announced through aria-activedescendant.
 */
export function Combobox({ options, inputValue, onInputChange, onPick, label, placeholder, emptyText = 'No matches', loading = false }: ComboboxProps) {
  const wiring = useFieldWiring();
  const listId = useId();
  const [open, setOpen] = useState(false);
  const [active, setActive] = useState(0);
  const highlighted = Math.min(active, options.length - 1);
  // With nothing to list and no empty text, the list stays closed.
  const listShown = open && (options.length > 0 || loading || emptyText !== '');

  const pick = (option: ComboboxOption) => {
    onPick(option);
    setOpen(false);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      if (!open) return setOpen(true);
      if (options.length === 0) return;
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setActive((highlighted + step + options.length) % options.length);
    } else if (event.key === 'Enter' && open && options[highlighted]) {
      event.preventDefault();
      pick(options[highlighted]);
    } else if (event.key === 'Escape' && open) {
      event.preventDefault();
      setOpen(false);
    }
  };

  return (
    <RadixPopover.Root open={listShown} onOpenChange={setOpen}>
      <RadixPopover.Anchor asChild>
        <input
          id={wiring?.controlId}
          role="combobox"
          aria-label={wiring ? undefined : label}
          aria-describedby={wiring?.describedBy}
          aria-expanded={listShown}
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={listShown && highlighted >= 0 ? `${listId}-${highlighted}` : undefined}
          className="ui-input ui-input--md"
          placeholder={placeholder}
          value={inputValue}
          onChange={(event) => {
            onInputChange(event.target.value);
            setActive(0);
            setOpen(true);
          }}
          onKeyDown={onKeyDown}
          onFocus={() => setOpen(true)}
          onBlur={() => setOpen(false)}
        />
      </RadixPopover.Anchor>
      <RadixPopover.Portal>
        <RadixPopover.Content
          className="ui-popover ui-combobox__popup"
          align="start"
          sideOffset={4}
          onOpenAutoFocus={(event) => event.preventDefault()}
          onCloseAutoFocus={(event) => event.preventDefault()}
        >
          <ul id={listId} role="listbox" aria-label={label} className="ui-combobox__list">
            {options.map((option, index) => (
              <li
                key={option.value}
                id={`${listId}-${index}`}
                role="option"
                aria-selected={index === highlighted}
                className={classNames('ui-menu__item', index === highlighted && 'ui-menu__item--highlighted')}
                onMouseDown={(event) => event.preventDefault()}
                onMouseEnter={() => setActive(index)}
                onClick={() => pick(option)}
              >
                <span className="ui-menu__text">
                  <span>{option.label}</span>
                  {option.detail && <span className="ui-menu__detail">{option.detail}</span>}
                </span>
              </li>
            ))}
            {options.length === 0 && <li className="ui-combobox__empty">{loading ? 'Loading…' : emptyText}</li>}
          </ul>
        </RadixPopover.Content>
      </RadixPopover.Portal>
    </RadixPopover.Root>
  );
}
