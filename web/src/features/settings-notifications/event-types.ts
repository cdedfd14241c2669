// The event types the notification settings list, in order and by group, and what each one rings.
import { isSoundId, type SoundId } from '../sound/sound-catalog';
import type { SoundPreferenceMap } from '../sound/sound-engine';

export interface EventTypeRow {
  group: 'Default' | 'Sessions' | 'People' | 'Intelligence';
  eventType: string;
  label: string;
}

export const EVENT_TYPES: readonly EventTypeRow[] = [
  { group: 'Default', eventType: '*', label: 'Default (all events)' },
  { group: 'Sessions', eventType: 'session.inactivity_check', label: '“Still working?” check' },
  { group: 'Sessions', eventType: 'session.auto_closed', label: 'Session auto-closed' },
  { group: 'Sessions', eventType: 'session.duration_cap_close', label: 'Session hit the duration cap' },
  { group: 'Sessions', eventType: 'session_auto_started', label: 'Session auto-started from calendar' },
  { group: 'Sessions', eventType: 'session_auto_resumed', label: 'Back on a session after a meeting' },
  { group: 'Sessions', eventType: 'session_not_resumed', label: 'Held session not resumed (slot over)' },
  { group: 'Sessions', eventType: 'meeting_started', label: 'Meeting started' },
  { group: 'Sessions', eventType: 'inactivity_nudge', label: 'Nothing tracked yet nudge' },
  { group: 'Sessions', eventType: 'no_active_session_prompt', label: 'No session running prompt' },
  { group: 'People', eventType: 'plate.item_assigned', label: 'Item added to your plate' },
  { group: 'People', eventType: 'session_comment', label: 'Comment on your session' },
  { group: 'People', eventType: 'comment_mention', label: 'Mentioned in a comment' },
  { group: 'People', eventType: 'session_reaction', label: 'Reaction on your session' },
  { group: 'People', eventType: 'workspace_invite', label: 'Workspace invite' },
  { group: 'Intelligence', eventType: 'inference.ready', label: 'Inference ready' },
  { group: 'Intelligence', eventType: 'github_activity_discrepancy', label: 'GitHub activity mismatch' },
  { group: 'Intelligence', eventType: 'agent.budget_exceeded', label: 'Agent budget exceeded' },
  { group: 'Intelligence', eventType: 'ask_feedback_reviewed', label: 'Someone looked at a reply you reported' },
];

const BUILT_IN: Record<string, SoundId | 'notification'> = {
  '*': 'notification',
  'session.inactivity_check': 'notification',
  session_auto_started: 'zobrin-dawn',
  session_auto_resumed: 'zobrin-dawn',
  'session.auto_closed': 'zobrin-dusk',
  'session.duration_cap_close': 'zobrin-dusk',
};

/**
 * What an event rings now: its own sound unless silenced ("inference.ready" is silent without its own sound),
 * then the default row's unless silenced, then the built-in default. Null means silent.
 */
export function effectiveSound(eventType: string, preferences: SoundPreferenceMap, notificationSound: SoundId): SoundId | null {
  const own = preferences[eventType];
  if (own?.sound === false) return null;
  if (isSoundId(own?.sound_id)) return own.sound_id;
  if (eventType === 'inference.ready') return null;
  const fallback = eventType === '*' ? undefined : preferences['*'];
  if (fallback?.sound === false) return null;
  if (isSoundId(fallback?.sound_id)) return fallback.sound_id;
  const builtIn = BUILT_IN[eventType] ?? 'zobrin-felt';
  return builtIn === 'notification' ? notificationSound : builtIn;
}

/** The per-event select's value: "default", "silent" or a sound id. */
export function soundChoice(eventType: string, preferences: SoundPreferenceMap): string {
  const own = preferences[eventType];
  if (own?.sound === false) return 'silent';
  return isSoundId(own?.sound_id) ? own.sound_id : 'default';
}

/** The preference members a choice sends. */
export function soundChoicePatch(choice: string): { sound: boolean; sound_id?: string | null } {
  if (choice === 'silent') return { sound: false };
  if (choice === 'default') return { sound: true, sound_id: null };
  return { sound: true, sound_id: choice };
}
