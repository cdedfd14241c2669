// What the notification holder does with each batch it receives (a poll answer or one stream message).
import { isSoundId, type SoundId } from '../sound/sound-catalog';
import type { RingKind, SoundPreferenceMap } from '../sound/sound-engine';
import { type AppNotification, INACTIVITY_CHECK, isUnread, notificationType, payloadText, REMINDER_DUE } from './notification-types';

/** Types with their own cues (reminder ring, session cues): the batch sound leaves them out. */
const OWN_CUE_TYPES = new Set([
  REMINDER_DUE,
  'session_auto_started',
  'session_auto_resumed',
  'session.auto_closed',
  'session.duration_cap_close',
]);
const SESSION_ENDED_TYPES = new Set(['session.auto_closed', 'session.duration_cap_close']);
const SESSION_MOVED_TYPES = new Set(['session_auto_started', 'session_auto_resumed', 'session_not_resumed']);
export const BATCH_SOUND_GAP_MS = 2_000;

export interface BatchState {
  /** Ids already acted on in this page. */
  processed: Set<string>;
  /** True once the first batch after start has been handled. */
  started: boolean;
  /** When the last batch sound rang (epoch ms). */
  lastSoundAt: number;
}

export function newBatchState(): BatchState {
  return { processed: new Set(), started: false, lastSoundAt: -Infinity };
}

export interface BatchEffects {
  promptInactivity(notification: AppNotification, firstLoad: boolean): void;
  /** "session:changed" (with the session, or null when it ended), and with `plate` also "plate:changed". */
  publishSessionChanged(sessionId: string | null, plate: boolean): void;
  fireReminder(notification: AppNotification, ring: boolean): void;
  ring(soundId: SoundId | null, kind: RingKind): void;
}

export interface BatchContext {
  preferences: SoundPreferenceMap | null;
  /** Silent mode is on: nothing rings, whatever arrives. */
  silent: boolean;
  now: number;
}

/** A sound preference as it applies to a type: `sound` from its own row, else the "*" row, else on. */
function soundOn(preferences: SoundPreferenceMap | null, type: string): boolean {
  return (preferences?.[type] ?? preferences?.['*'])?.sound !== false;
}

function chosenSound(preferences: SoundPreferenceMap | null, type: string): SoundId | null {
  return [preferences?.[type]?.sound_id, preferences?.['*']?.sound_id].find(isSoundId) ?? null;
}

/** The one sound a batch rings, or null: see the holder's rules on types, preferences and the inactivity check. */
export function batchSound(
  notifications: readonly AppNotification[],
  preferences: SoundPreferenceMap | null,
): { soundId: SoundId | null; kind: RingKind } | null {
  const ringing = notifications.filter((n) => {
    const type = notificationType(n);
    if (!isUnread(n) || OWN_CUE_TYPES.has(type)) return false;
    if (type === 'inference.ready' && !isSoundId(preferences?.[type]?.sound_id)) return false;
    return soundOn(preferences, type);
  });
  if (ringing.length === 0) return null;
  const chosen = ringing.find((n) => notificationType(n) === INACTIVITY_CHECK) ?? ringing[0]!;
  const type = notificationType(chosen);
  return { soundId: chosenSound(preferences, type), kind: type === INACTIVITY_CHECK ? 'attention' : 'minor' };
}

/**
 * Acts once on each notification not seen before. The first batch after start only shows inactivity prompts still
 * ahead in time; later batches react per type and ring at most one sound, at most once per 2 seconds.
 */
export function processBatch(batch: readonly AppNotification[], state: BatchState, context: BatchContext, effects: BatchEffects): void {
  const fresh = batch.filter((n) => !state.processed.has(n.notification_id));
  for (const n of fresh) state.processed.add(n.notification_id);
  const firstLoad = !state.started;
  state.started = true;
  const unread = fresh.filter(isUnread);

  if (firstLoad) {
    for (const n of unread) if (notificationType(n) === INACTIVITY_CHECK) effects.promptInactivity(n, true);
    return;
  }

  for (const n of unread) {
    const type = notificationType(n);
    if (type === INACTIVITY_CHECK) effects.promptInactivity(n, false);
    else if (SESSION_ENDED_TYPES.has(type)) effects.publishSessionChanged(null, false);
    else if (SESSION_MOVED_TYPES.has(type)) effects.publishSessionChanged(payloadText(n, 'session_id') ?? null, true);
    else if (type === REMINDER_DUE) effects.fireReminder(n, !context.silent);
  }

  if (context.silent) return;
  const sound = batchSound(unread, context.preferences);
  if (!sound || context.now - state.lastSoundAt <= BATCH_SOUND_GAP_MS) return;
  state.lastSoundAt = context.now;
  effects.ring(sound.soundId, sound.kind);
}
