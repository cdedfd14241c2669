// What the rest of the client rings. Only `play` ignores the device switch (settings previews use it).
import { whenIdle } from '../../core/idle';
import { audioOutput, warmAudioDevices } from './audio-output';
import { isSoundId, type SoundId } from './sound-catalog';
import { getNotificationSound, getReminderMode, getReminderSound, getSoundsEnabled } from './sound-settings';
import { SYNTHS } from './sounds';

/** Synthesises a sound now, whatever the device switch says. Audio failures are ignored. */
export function play(id: SoundId): void {
  const output = audioOutput();
  if (!output) return;
  try {
    SYNTHS[id]({ ctx: output.ctx, out: output.master }, output.ctx.currentTime);
  } catch {
    // A sound that cannot be made is simply not heard.
  }
}

/** Creates or resumes the audio output so that later cues can sound. */
export function prepareAudio(): void {
  audioOutput();
}

let armed = false;

/** How long after the first press audio waits before it is prepared: what that press opened has drawn by then. */
export const AUDIO_SETTLE_MS = 1500;

/**
 * Once per page, prepares audio after the first pointer press or key press (browsers need a gesture; the
 * page stays activated for seconds after it). The first press mostly opens a page, whose reads leave the page idle
 * while they are answered: audio waits until that page has drawn, has the browser start its audio devices away
 * from the page, then makes the output when the page is idle. Answers the undoing: listening stops and a
 * preparation not yet done is called off (the frame that armed it went away).
 */
export function armAudio(): () => void {
  if (armed) return () => undefined;
  armed = true;
  let settling: number | undefined;
  let calledOff = false;
  const stopListening = () => {
    window.removeEventListener('pointerdown', onGesture, true);
    window.removeEventListener('keydown', onGesture, true);
  };
  const prepareWhenIdle = () => {
    if (calledOff) return;
    whenIdle(() => {
      if (!calledOff) prepareAudio();
    });
  };
  const onGesture = () => {
    stopListening();
    settling = window.setTimeout(() => void warmAudioDevices().then(prepareWhenIdle), AUDIO_SETTLE_MS);
  };
  window.addEventListener('pointerdown', onGesture, true);
  window.addEventListener('keydown', onGesture, true);
  return () => {
    stopListening();
    window.clearTimeout(settling);
    calledOff = true;
    armed = false;
  };
}

export type RingKind = 'attention' | 'minor';

export function ringNotification(kind: RingKind): void {
  if (!getSoundsEnabled()) return;
  play(kind === 'attention' ? getNotificationSound() : 'zobrin-felt');
}

/** Rings the sound a preference names, or else the ring of that kind. */
export function ringByPreference(soundId: string | null | undefined, kind: RingKind): void {
  if (!getSoundsEnabled()) return;
  if (isSoundId(soundId)) play(soundId);
  else ringNotification(kind);
}

export interface SoundPreference {
  sound: boolean;
  sound_id?: string | null;
}

/** Per-event sound preferences by `event_type`, "*" being the default row. */
export type SoundPreferenceMap = Record<string, SoundPreference | undefined>;

let preferences: SoundPreferenceMap | null = null;

/** Handed over by the notification holder whenever it loads the user's notification preferences. */
export function setSoundPreferences(map: SoundPreferenceMap | null): void {
  preferences = map;
}

export type SessionCue = 'session_auto_started' | 'session_auto_resumed' | 'session.auto_closed';

const SESSION_CUE_DEFAULTS: Record<SessionCue, SoundId> = {
  session_auto_started: 'zobrin-dawn',
  session_auto_resumed: 'zobrin-dawn',
  'session.auto_closed': 'zobrin-dusk',
};

export function playSessionCue(cue: SessionCue): void {
  if (!getSoundsEnabled()) return;
  const own = preferences?.[cue];
  const fallback = preferences?.['*'];
  if ((own ?? fallback)?.sound === false) return;
  const chosen = [own?.sound_id, fallback?.sound_id].find(isSoundId);
  play(chosen ?? SESSION_CUE_DEFAULTS[cue]);
}

export function playFocusTimerCue(): void {
  if (!getSoundsEnabled()) return;
  play('zobrin-timer');
}

export const REMINDER_REPEAT_MS = 6_000;
export const REMINDER_REPEAT_LIMIT_MS = 30_000;

let stopReminderCycle: (() => void) | null = null;

/** Rings the reminder sound by the device's reminder mode; "repeat" rings every 6 s for 30 s or until input. */
export function ringReminder(): void {
  if (!getSoundsEnabled()) return;
  const mode = getReminderMode();
  if (mode === 'silent') return;
  play(getReminderSound());
  if (mode !== 'repeat') return;

  stopReminderCycle?.();
  const firstRing = Date.now();
  const timer = window.setInterval(() => {
    if (Date.now() - firstRing >= REMINDER_REPEAT_LIMIT_MS) stop();
    else if (getSoundsEnabled()) play(getReminderSound());
  }, REMINDER_REPEAT_MS);
  function stop(): void {
    window.clearInterval(timer);
    window.removeEventListener('pointerdown', stop, true);
    window.removeEventListener('keydown', stop, true);
    if (stopReminderCycle === stop) stopReminderCycle = null;
  }
  window.addEventListener('pointerdown', stop, true);
  window.addEventListener('keydown', stop, true);
  stopReminderCycle = stop;
}
