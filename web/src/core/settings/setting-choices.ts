// Choices shared by the profile and workspace settings.

/** Languages a user or workspace may choose; "" stands for "Workspace default" (sent as null). */
export const LANGUAGE_CHOICES = [
  { value: 'en', label: 'English' },
  { value: 'en-US', label: 'English (US)' },
  { value: 'en-GB', label: 'English (UK)' },
  { value: 'es', label: 'Español' },
  { value: 'es-MX', label: 'Español (México)' },
  { value: 'es-AR', label: 'Español (Argentina)' },
];

export const FIRST_DAY_CHOICES = [
  { value: '6', label: 'Saturday' },
  { value: '7', label: 'Sunday' },
  { value: '1', label: 'Monday' },
];

export const VISIBILITY_CHOICES = [
  { value: 'normal', label: 'Normal — visible to teammates' },
  { value: 'busy', label: 'Busy — private (time only)' },
];

/** Select has no empty value; this one stands for "Workspace default" and is sent as null. */
export const DEFAULT_CHOICE = '__default__';
export const orNull = (value: string): string | null => (value === DEFAULT_CHOICE || value === '' ? null : value);
