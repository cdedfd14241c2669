import { RadioGroup as RadixRadioGroup } from 'radix-ui';
import { useId, type ReactNode } from 'react';

export type RadioOption = { value: string; label: ReactNode; hint?: ReactNode; disabled?: boolean };

export type RadioGroupProps = {
  /** The group's accessible name (shown as its legend). */
  label: ReactNode;
  hideLabel?: boolean;
  value: string | undefined;
  onValueChange: (value: string) => void;
  options: readonly RadioOption[];
  orientation?: 'vertical' | 'horizontal';
};

/** One choice among a few shown options: arrow keys move and choose, Tab leaves the group. */
export function RadioGroup({ label, hideLabel = false, value, onValueChange, options, orientation = 'vertical' }: RadioGroupProps) {
  const id = useId();
  return (
    <div className="ui-radio-group">
      <span id={`${id}-label`} className={hideLabel ? 'visually-hidden' : 'ui-field__label'}>
        {label}
      </span>
      <RadixRadioGroup.Root
        aria-labelledby={`${id}-label`}
        className={`ui-radio-group__options ui-radio-group__options--${orientation}`}
        value={value}
        onValueChange={onValueChange}
        orientation={orientation}
      >
        {options.map((option) => (
          <div key={option.value} className="ui-choice">
            <RadixRadioGroup.Item id={`${id}-${option.value}`} value={option.value} disabled={option.disabled} className="ui-radio">
              <RadixRadioGroup.Indicator className="ui-radio__dot" />
            </RadixRadioGroup.Item>
            <span className="ui-choice__text">
              <label htmlFor={`${id}-${option.value}`}>{option.label}</label>
              {option.hint && <span className="ui-field__hint">{option.hint}</span>}
            </span>
          </div>
        ))}
      </RadixRadioGroup.Root>
    </div>
  );
}
