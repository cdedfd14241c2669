import { Select as RadixSelect } from 'radix-ui';
import { Check, ChevronDown } from './icons';
import { useFieldWiring } from './field';

export type SelectOption = { value: string; label: string; disabled?: boolean };

export type SelectProps = {
  value: string | undefined;
  onValueChange: (value: string) => void;
  options: readonly SelectOption[];
  placeholder?: string;
  /** The accessible name when the select is not inside a Field. */
  label?: string;
  disabled?: boolean;
  size?: 'sm' | 'md';
};

/** A styled single choice from a short list; arrows, typing and Enter pick, Escape closes. */
export function Select({ value, onValueChange, options, placeholder, label, disabled, size = 'md' }: SelectProps) {
  const wiring = useFieldWiring();
  return (
    <RadixSelect.Root value={value} onValueChange={onValueChange} disabled={disabled}>
      <RadixSelect.Trigger
        id={wiring?.controlId}
        aria-label={wiring ? undefined : label}
        aria-describedby={wiring?.describedBy}
        aria-invalid={wiring?.invalid || undefined}
        className={`ui-select ui-input--${size}`}
      >
        <RadixSelect.Value placeholder={placeholder} />
        <RadixSelect.Icon className="ui-select__icon">
          <ChevronDown size={15} aria-hidden="true" />
        </RadixSelect.Icon>
      </RadixSelect.Trigger>
      <RadixSelect.Portal>
        <RadixSelect.Content className="ui-select__content" position="popper" sideOffset={4} collisionPadding={8}>
          <RadixSelect.Viewport>
            {options.map((option) => (
              <RadixSelect.Item key={option.value} value={option.value} disabled={option.disabled} className="ui-menu__item">
                <span className="ui-menu__check" aria-hidden="true">
                  <RadixSelect.ItemIndicator>
                    <Check size={14} />
                  </RadixSelect.ItemIndicator>
                </span>
                <RadixSelect.ItemText>{option.label}</RadixSelect.ItemText>
              </RadixSelect.Item>
            ))}
          </RadixSelect.Viewport>
        </RadixSelect.Content>
      </RadixSelect.Portal>
    </RadixSelect.Root>
  );
}
