// The light scheme's palette, for inline styles; ui/tokens.css carries the same colours as root variables.
export const palette = {
  bg: '#FCFCFA',
  surface: '#FFFFFF',
  surfaceWarm: '#FAF9F7',
  charcoal: '#1A1A1A',
  lake: '#1E3A5C',
  lakeSoft: '#E9EEF4',
  terracotta: '#C96E4B',
  terracottaHot: '#D95030',
  terracottaSoft: '#FADDD4',
  moss: '#5A7D52',
  mossSoft: '#E4F0E0',
  reed: '#B8922E',
  reedSoft: '#FFF4D6',
  berry: '#9B3D5E',
  border: '#E5E5E5',
  borderWarm: '#E8E2D8',
  hairline: '#F1ECE2',
  track: '#F0EFEC',
  silver: '#9CA3AF',
  muted: '#6B7280',
} as const;

export type PaletteEntry = keyof typeof palette;
