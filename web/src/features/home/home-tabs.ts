export type HomeTab = 'plate' | 'sessions' | 'stream' | 'team';

export const HOME_TABS: { value: HomeTab; label: string }[] = [
  { value: 'plate', label: 'Plate' },
  { value: 'sessions', label: 'Sessions' },
  { value: 'stream', label: 'Stream' },
  { value: 'team', label: 'Team' },
];

/** The address's `tab` when it names a tab, else "plate". */
export function tabFrom(value: string | null): HomeTab {
  return HOME_TABS.some((tab) => tab.value === value) ? (value as HomeTab) : 'plate';
}
