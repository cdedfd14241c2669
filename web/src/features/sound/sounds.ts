// How each sound is synthesised, from `at` (the context's current time) onwards.
import type { SoundId } from './sound-catalog';
import { fadeFrom, noiseBurst, pluck, softTone, strum, tone, type Voices } from './voices';

type Synth = (voices: Voices, at: number) => void;

const sine = (frequency: number, envelope: ReturnType<typeof fadeFrom>) => ({ type: 'sine' as const, frequency, envelope });

export const SYNTHS: Record<SoundId, Synth> = {
  'zobrin-start': (v, t) => {
    pluck(v, 110, 0.5, t, 0.2);
    pluck(v, 164.81, 0.5, t + 0.05, 0.24);
    pluck(v, 220, 0.5, t + 0.1, 0.28);
    pluck(v, 261.63, 0.5, t + 0.15, 0.32);
    pluck(v, 329.63, 0.85, t + 0.2, 0.4);
  },
  'zobrin-end': (v, t) => {
    strum(v, [110, 220, 261.63, 329.63], t, 0.5, 0.24);
    strum(v, [98, 196, 246.94, 293.66], t + 0.24, 0.5, 0.21);
    strum(v, [87.31, 174.61, 220, 261.63], t + 0.48, 0.5, 0.19);
    strum(v, [82.41, 164.81, 207.65, 246.94, 329.63], t + 0.72, 1.1, 0.26, 0.01);
  },
  'zobrin-notify': (v, t) => {
    pluck(v, 123.47, 0.5, t, 0.28);
    pluck(v, 493.88, 0.22, t + 0.01, 0.26);
    pluck(v, 659.25, 0.7, t + 0.05, 0.4);
  },
  'zobrin-reminder': (v, t) => {
    pluck(v, 329.63, 0.3, t, 0.4);
    pluck(v, 246.94, 0.3, t + 0.14, 0.35);
    pluck(v, 329.63, 0.9, t + 0.28, 0.5);
  },
  'zobrin-timer': (v, t) => {
    pluck(v, 164.81, 0.3, t, 0.3);
    pluck(v, 246.94, 0.3, t + 0.09, 0.35);
    pluck(v, 329.63, 0.8, t + 0.18, 0.45);
  },
  'zobrin-minor': (v, t) => pluck(v, 329.63, 0.35, t, 0.3),
  'zobrin-felt': (v, t) => pluck(v, 329.63, 0.5, t, 0.3, { lowpass: 950, attack: 0.012 }),
  'zobrin-ember': (v, t) => {
    pluck(v, 329.63, 0.5, t, 0.3, { lowpass: 1100, attack: 0.01 });
    pluck(v, 246.94, 0.8, t + 0.13, 0.26, { lowpass: 1000, attack: 0.01 });
  },
  'zobrin-dawn': (v, t) => {
    softTone(v, 164.81, t, 0.5, 0.2);
    softTone(v, 207.65, t + 0.09, 0.5, 0.2);
    softTone(v, 246.94, t + 0.18, 0.9, 0.22);
  },
  'zobrin-dusk': (v, t) => {
    softTone(v, 329.63, t, 0.4, 0.2);
    softTone(v, 246.94, t + 0.12, 0.5, 0.18);
    softTone(v, 164.81, t + 0.26, 1.0, 0.2, 0.03);
  },
  chime: (v, t) => {
    tone(v, t, sine(523.25, fadeFrom(0.3, 0.8)));
    tone(v, t + 0.25, sine(659.25, fadeFrom(0.3, 0.8)));
  },
  ping: (v, t) => tone(v, t, sine(880, fadeFrom(0.4, 0.6))),
  bell: (v, t) => {
    tone(v, t, sine(440, fadeFrom(0.3, 1.5)));
    tone(v, t, sine(880, fadeFrom(0.12, 1.5)));
    tone(v, t, sine(1320, fadeFrom(0.05, 1.5)));
  },
  pop: (v, t) => noiseBurst(v, t, 0.05, { frequency: 900, Q: 0.5 }, fadeFrom(0.6, 0.15)),
  ding: (v, t) =>
    tone(v, t, { type: 'triangle', frequency: 1047, glide: { to: 880, over: 0.3 }, envelope: fadeFrom(0.35, 1) }),
  marimba: (v, t) => {
    const mallet = [
      { set: 0, at: 0 },
      { linear: 0.45, at: 0.008 },
      { exponential: 0.001, at: 0.55 },
    ];
    tone(v, t, { type: 'sine', frequency: 392, envelope: mallet });
    tone(v, t + 0.2, { type: 'sine', frequency: 587.33, envelope: mallet });
  },
  swoosh: (v, t) =>
    tone(v, t, {
      type: 'sawtooth',
      frequency: 180,
      glide: { to: 1600, over: 0.28 },
      bandpass: { frequency: 700, Q: 1.5 },
      envelope: [
        { set: 0.28, at: 0 },
        { set: 0.28, at: 0.22 },
        { exponential: 0.001, at: 0.32 },
      ],
    }),
  triple: (v, t) => {
    for (const offset of [0, 0.1, 0.2]) tone(v, t + offset, sine(1320, fadeFrom(0.28, 0.07)));
  },
  knock: (v, t) =>
    tone(v, t, { type: 'sine', frequency: 160, glide: { to: 45, over: 0.12 }, envelope: fadeFrom(0.9, 0.14) }),
  harp: (v, t) => {
    tone(v, t, sine(1046.5, fadeFrom(0.28, 1.1)));
    tone(v, t + 0.16, sine(880, fadeFrom(0.28, 1.1)));
    tone(v, t + 0.32, sine(698.46, fadeFrom(0.28, 1.1)));
  },
};
