import { Checkbox as RadixCheckbox } from 'radix-ui';
import { useId, type ReactNode } from 'react';
import { Check, Minus } from './icons';

export type CheckboxProps = {
  checked: boolean | 'indeterminate';
  onCheckedChange: (checked: boolean) => void;
  label: ReactNode;
  hint?: ReactNode;
  disabled?: boolean;
};

/** A checkbox with its label; Space toggles it. */
export function Checkbox({ checked, onCheckedChange, label, hint, disabled }: CheckboxProps) {
  const id = useId();
  return (
    <div className="ui-choice">
      <RadixCheckbox.Root
        id={id}
        className="ui-checkbox"
        checked={checked}
        onCheckedChange={(value) => onCheckedChange(value === true)}
        disabled={disabled}
        aria-describedby={hint ? `${id}-hint` : undefined}
      >
        <RadixCheckbox.Indicator className="ui-checkbox__mark">
          {checked === 'indeterminate' ? <Minus size={12} aria-hidden="true" /> : <Check size={12} aria-hidden="true" />}
        </RadixCheckbox.Indicator>
      </RadixCheckbox.Root>
      <span className="ui-choice__text">
        <label htmlFor={id}>{label}</label>
        {hint && (
          <span id={`${id}-hint`} className="ui-field__hint">
            {hint}
          </span>
        )}
      </span>
    </div>
  );
}

export type ListCheckboxProps = {
  checked: boolean;
  onCheckedChange: (checked: boolean) => void;
  /** The accessible name; the row beside it shows what it selects. */
  label: string;
};

/**
 * The checkbox for rows of a long list: one button with the kit's look and a checkbox's role, so each row mounts
 * no checkbox parts. Space toggles it; Enter does not, as with `Checkbox`.
 */
export function ListCheckbox({ checked, onCheckedChange, label }: ListCheckboxProps) {
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={checked}
      aria-label={label}
      data-state={checked ? 'checked' : 'unchecked'}
      className="ui-checkbox"
      onClick={() => onCheckedChange(!checked)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') event.preventDefault();
      }}
    >
      {checked && <Check size={12} aria-hidden="true" />}
    </button>
  );
}
