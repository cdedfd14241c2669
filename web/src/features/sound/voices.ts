// The instrument voices the sounds are made of. Times are in the audio context's clock (seconds).
import { renderPluck } from './pluck';

export interface Voices {
  ctx: AudioContext;
  out: AudioNode;
}

export interface PluckOptions {
  lowpass?: number;
  attack?: number;
}

/** A plucked string of `frequency` Hz from `at` for `duration` seconds at gain `gain`. */
export function pluck(
  { ctx, out }: Voices,
  frequency: number,
  duration: number,
  at: number,
  gain: number,
  { lowpass = 2600, attack }: PluckOptions = {},
): void {
  const buffer = ctx.createBuffer(1, Math.floor(ctx.sampleRate * duration), ctx.sampleRate);
  renderPluck(buffer.getChannelData(0), ctx.sampleRate, frequency);

  const source = ctx.createBufferSource();
  source.buffer = buffer;

  const lowpassFilter = ctx.createBiquadFilter();
  lowpassFilter.type = 'lowpass';
  lowpassFilter.frequency.value = lowpass;
  lowpassFilter.Q.value = 0.6;

  // A little body around the low end.
  const body = ctx.createBiquadFilter();
  body.type = 'peaking';
  body.frequency.value = 110;
  body.Q.value = 1.1;
  body.gain.value = 6;

  const level = ctx.createGain();
  const peak = 1.6 * gain;
  if (attack !== undefined) {
    level.gain.setValueAtTime(0.0001, at);
    level.gain.linearRampToValueAtTime(peak, at + attack);
  } else {
    level.gain.setValueAtTime(peak, at);
  }

  source.connect(lowpassFilter).connect(body).connect(level).connect(out);
  source.start(at);
  source.stop(at + duration);
}

/** Several plucks a few milliseconds apart, each a little softer than the one before. */
export function strum(
  voices: Voices,
  frequencies: readonly number[],
  at: number,
  duration: number,
  gain: number,
  spacing = 0.012,
): void {
  frequencies.forEach((frequency, i) => pluck(voices, frequency, duration, at + i * spacing, gain * (1 - 0.05 * i)));
}

/** A sine that swells to `peak` over `attack` seconds and fades out by `at + duration`. */
export function softTone(
  { ctx, out }: Voices,
  frequency: number,
  at: number,
  duration: number,
  peak: number,
  attack = 0.02,
): void {
  const oscillator = ctx.createOscillator();
  oscillator.type = 'sine';
  oscillator.frequency.value = frequency;
  const level = ctx.createGain();
  level.gain.setValueAtTime(0.0001, at);
  level.gain.linearRampToValueAtTime(peak, at + attack);
  level.gain.exponentialRampToValueAtTime(0.001, at + duration);
  oscillator.connect(level).connect(out);
  oscillator.start(at);
  oscillator.stop(at + duration + 0.05);
}

/** One step of a gain envelope, with times relative to the voice's start. */
export type EnvelopeStep =
  | { set: number; at: number }
  | { linear: number; at: number }
  | { exponential: number; at: number };

export interface ToneOptions {
  type: OscillatorType;
  frequency: number;
  /** Exponential pitch glide to `to` Hz over `over` seconds. */
  glide?: { to: number; over: number };
  envelope: readonly EnvelopeStep[];
  /** Optional band-pass filter between the oscillator and the gain. */
  bandpass?: { frequency: number; Q: number };
}

function applyEnvelope(param: AudioParam, start: number, envelope: readonly EnvelopeStep[]): number {
  let end = start;
  for (const step of envelope) {
    const time = start + step.at;
    if ('set' in step) param.setValueAtTime(step.set, time);
    else if ('linear' in step) param.linearRampToValueAtTime(step.linear, time);
    else param.exponentialRampToValueAtTime(step.exponential, time);
    end = Math.max(end, time);
  }
  return end;
}

function bandpassFilter(ctx: AudioContext, { frequency, Q }: { frequency: number; Q: number }): BiquadFilterNode {
  const filter = ctx.createBiquadFilter();
  filter.type = 'bandpass';
  filter.frequency.value = frequency;
  filter.Q.value = Q;
  return filter;
}

/** An oscillator shaped by a gain envelope; it stops when the envelope ends. */
export function tone({ ctx, out }: Voices, at: number, options: ToneOptions): void {
  const oscillator = ctx.createOscillator();
  oscillator.type = options.type;
  oscillator.frequency.setValueAtTime(options.frequency, at);
  if (options.glide) oscillator.frequency.exponentialRampToValueAtTime(options.glide.to, at + options.glide.over);

  const level = ctx.createGain();
  const end = applyEnvelope(level.gain, at, options.envelope);
  const head = options.bandpass ? oscillator.connect(bandpassFilter(ctx, options.bandpass)) : oscillator;
  head.connect(level).connect(out);
  oscillator.start(at);
  oscillator.stop(end);
}

/** A gain that falls exponentially from `peak` to 0.001 over `length` seconds. */
export function fadeFrom(peak: number, length: number): EnvelopeStep[] {
  return [
    { set: peak, at: 0 },
    { exponential: 0.001, at: length },
  ];
}

/** `length` seconds of white noise fading linearly to silence, through a band-pass and a gain envelope. */
export function noiseBurst(
  { ctx, out }: Voices,
  at: number,
  length: number,
  bandpass: { frequency: number; Q: number },
  envelope: readonly EnvelopeStep[],
): void {
  const samples = Math.floor(ctx.sampleRate * length);
  const buffer = ctx.createBuffer(1, samples, ctx.sampleRate);
  const data = buffer.getChannelData(0);
  for (let i = 0; i < samples; i++) data[i] = (Math.random() * 2 - 1) * (1 - i / samples);

  const source = ctx.createBufferSource();
  source.buffer = buffer;
  const level = ctx.createGain();
  const end = applyEnvelope(level.gain, at, envelope);
  source.connect(bandpassFilter(ctx, bandpass)).connect(level).connect(out);
  source.start(at);
  source.stop(Math.max(end, at + length));
}
