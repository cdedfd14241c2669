import { Switch as RadixSwitch } from 'radix-ui';
import { useId, type ReactNode } from 'react';

export type SwitchProps = {
  checked: boolean;
  onCheckedChange: (checked: boolean) => void;
  label: ReactNode;
  /** A muted line under the label. */
  hint?: ReactNode;
  disabled?: boolean;
};

/** An on/off switch with its label; Space toggles it. */
export function Switch({ checked, onCheckedChange, label, hint, disabled }: SwitchProps) {
  const id = useId();
  return (
    <div className="ui-choice">
      <RadixSwitch.Root id={id} className="ui-switch" checked={checked} onCheckedChange={onCheckedChange} disabled={disabled} aria-describedby={hint ? `${id}-hint` : undefined}>
        <RadixSwitch.Thumb className="ui-switch__thumb" />
      </RadixSwitch.Root>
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
