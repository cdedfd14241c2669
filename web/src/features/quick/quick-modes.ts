// The quick panel's three modes and their texts.

export const QUICK_MODES = ['add-plate', 'start-session', 'stop-session'] as const;
export type QuickMode = (typeof QUICK_MODES)[number];

export const INITIAL_QUICK_MODE: QuickMode = 'add-plate';

export function isQuickMode(value: unknown): value is QuickMode {
  return QUICK_MODES.some((mode) => mode === value);
}

interface ModeTexts {
  tab: string;
  placeholder: string;
  button: string;
  success: string;
  /** Shown under an empty list; stop mode has no list. */
  emptyHint: string | null;
}

export const MODE_TEXTS: Record<QuickMode, ModeTexts> = {
  'add-plate': {
    tab: 'Add to plate',
    placeholder: 'Search a task, or type a new item…',
    button: 'Add',
    success: 'Added to your plate',
    emptyHint: 'Type to add an item, or search your open tasks.',
  },
  'start-session': {
    tab: 'Start session',
    placeholder: 'Search your plate and tasks, or type what you’re working on…',
    button: 'Start',
    success: 'Session started',
    emptyHint: 'Type what you’re working on, or search your plate and tasks.',
  },
  'stop-session': {
    tab: 'Stop session',
    placeholder: 'Closing note (optional)',
    button: 'Stop',
    success: 'Session stopped',
    emptyHint: null,
  },
};
