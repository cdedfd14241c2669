// The sounds the client can synthesise, with the labels the settings page shows.

export const SOUND_GROUP_SIGNATURE = 'Zobrin Signature';
export const SOUND_GROUP_GENERIC = 'Generic';

export const SOUNDS = [
  { id: 'zobrin-start', label: 'Start — rising guitar arpeggio (Am → E)' },
  { id: 'zobrin-end', label: 'End — strummed Andalusian cadence (Am → G → F → E)' },
  { id: 'zobrin-notify', label: 'Notify — grace note over a low string (B → E)' },
  { id: 'zobrin-reminder', label: 'Reminder — insistent triple pluck (E → B → E)' },
  { id: 'zobrin-timer', label: 'Timer — ascending octave arpeggio (E → B → E)' },
  { id: 'zobrin-minor', label: 'Minor — single soft pluck (E)' },
  { id: 'zobrin-felt', label: 'Felt — muted soft pluck (E)' },
  { id: 'zobrin-ember', label: 'Ember — muted falling pluck (E → B)' },
  { id: 'zobrin-dawn', label: 'Dawn — soft rise (E → G♯ → B)' },
  { id: 'zobrin-dusk', label: 'Dusk — gentle descent (E → B → E)' },
  { id: 'chime', label: 'Chime — ascending two-note (C5 → E5)' },
  { id: 'ping', label: 'Ping — single clean tone (A5)' },
  { id: 'bell', label: 'Bell — warm fundamental with harmonics' },
  { id: 'pop', label: 'Pop — soft noise burst' },
  { id: 'ding', label: 'Ding — triangle wave with pitch drop' },
  { id: 'marimba', label: 'Marimba — mallet hit (G4 → D5)' },
  { id: 'swoosh', label: 'Swoosh — rising frequency sweep' },
  { id: 'triple', label: 'Triple — three quick taps' },
  { id: 'knock', label: 'Knock — low woody thump' },
  { id: 'harp', label: 'Harp — descending three-note arpeggio' },
] as const;

export type SoundId = (typeof SOUNDS)[number]['id'];

/** The first ten sounds are the product's own; the rest are generic. */
export function soundGroup(id: SoundId): string {
  return SOUNDS.findIndex((sound) => sound.id === id) < 10 ? SOUND_GROUP_SIGNATURE : SOUND_GROUP_GENERIC;
}

export function isSoundId(value: unknown): value is SoundId {
  return typeof value === 'string' && SOUNDS.some((sound) => sound.id === value);
}
