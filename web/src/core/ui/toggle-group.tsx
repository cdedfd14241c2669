import { ToggleGroup as RadixToggleGroup } from 'radix-ui';
import type { ReactNode } from 'react';
import type { IconComponent } from './icons';

/** `hint` is the segment's tooltip (its title), e.g. what a terse label like "%" means. */
export type ToggleOption = { value: string; label: ReactNode; icon?: IconComponent; disabled?: boolean; hint?: string };

export type ToggleGroupProps = {
  /** The group's accessible name. */
  label: string;
  value: string;
  /** Called with the newly pressed value; pressing the pressed item again keeps it. */
  onValueChange: (value: string) => void;
  options: readonly ToggleOption[];
  size?: 'sm' | 'md';
};

/** A row of segments of which exactly one is pressed (view switches, ranges); arrow keys move between them. */
export function ToggleGroup({ label, value, onValueChange, options, size = 'md' }: ToggleGroupProps) {
  return (
    <RadixToggleGroup.Root
      type="single"
      aria-label={label}
      className={`ui-toggle-group ui-toggle-group--${size}`}
      value={value}
      onValueChange={(next) => next && onValueChange(next)}
    >
      {options.map(({ value: itemValue, label: itemLabel, icon: Glyph, disabled, hint }) => (
        <RadixToggleGroup.Item key={itemValue} value={itemValue} disabled={disabled} title={hint} className="ui-toggle-group__item">
          {Glyph && <Glyph size={14} aria-hidden="true" />}
          {itemLabel}
        </RadixToggleGroup.Item>
      ))}
    </RadixToggleGroup.Root>
  );
}
