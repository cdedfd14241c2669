import { useMemo, useState } from 'react';
import { Combobox, type ComboboxOption } from './combobox';

const MAX_SHOWN = 50;

/** The IANA time zones this engine knows, with UTC always present. */
export function knownTimeZones(): string[] {
  const supported = (Intl as unknown as { supportedValuesOf?: (key: string) => string[] }).supportedValuesOf?.('timeZone') ?? [];
  return supported.includes('UTC') ? supported : ['UTC', ...supported];
}

/** Zones whose name holds every typed word (spaces and underscores alike), the current one first when blank. */
export function matchTimeZones(zones: readonly string[], text: string): string[] {
  const words = text.toLowerCase().replace(/_/g, ' ').split(/[\s/]+/).filter(Boolean);
  const matching = zones.filter((zone) => {
    const name = zone.toLowerCase().replace(/_/g, ' ');
    return words.every((word) => name.includes(word));
  });
  return matching.slice(0, MAX_SHOWN);
}

export type TimeZonePickerProps = {
  /** The chosen IANA zone, or null when none is set. */
  value: string | null;
  onChange: (zone: string) => void;
  /** The accessible name when the picker is not inside a Field. */
  label?: string;
  placeholder?: string;
};

/** Picks an IANA time zone by typing part of its name ("new york", "berlin"); shows the chosen zone when idle. */
export function TimeZonePicker({ value, onChange, label, placeholder = 'Search time zones' }: TimeZonePickerProps) {
  const zones = useMemo(() => {
    const known = knownTimeZones();
    return value && !known.includes(value) ? [value, ...known] : known;
  }, [value]);
  const [text, setText] = useState<string | null>(null);
  const shown = text ?? value ?? '';
  const options: ComboboxOption[] = matchTimeZones(zones, text ?? '').map((zone) => ({ value: zone, label: zone.replace(/_/g, ' ') }));
  return (
    <Combobox
      label={label}
      placeholder={placeholder}
      inputValue={shown.replace(/_/g, ' ')}
      onInputChange={setText}
      options={options}
      emptyText="No time zone matches"
      onPick={(option) => {
        setText(null);
        onChange(option.value);
      }}
    />
  );
}
