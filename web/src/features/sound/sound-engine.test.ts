import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  FakeAudioContext,
  FakeBiquad,
  FakeBufferSource,
  FakeCompressor,
  FakeGain,
  FakeOscillator,
  type FakeParam,
} from './fake-audio-context';
import { SOUNDS, soundGroup, type SoundId } from './sound-catalog';
import {
  armAudio,
  AUDIO_SETTLE_MS,
  play,
  playFocusTimerCue,
  playSessionCue,
  ringByPreference,
  ringNotification,
  ringReminder,
  setSoundPreferences,
  type SessionCue,
} from './sound-engine';
import { pluckDecay, pluckPeriod } from './pluck';

const SAMPLE_RATE = 48_000;
const NOW = 2; // the fake context's clock when a sound is played

beforeEach(() => {
  FakeAudioContext.instances = [];
  vi.stubGlobal('AudioContext', FakeAudioContext);
});

afterEach(() => {
  vi.useRealTimers();
  // Closing makes the engine build a fresh context for the next test.
  FakeAudioContext.instances.forEach((ctx) => ctx.close());
  vi.unstubAllGlobals();
  setSoundPreferences(null);
});

function context(): FakeAudioContext {
  const ctx = FakeAudioContext.instances.at(-1);
  if (!ctx) throw new Error('no audio context was made');
  return ctx;
}

function playOnFreshContext(id: SoundId): FakeAudioContext {
  play('ping'); // makes the context and its compressor
  const ctx = context();
  ctx.nodes = ctx.nodes.filter((node) => node instanceof FakeCompressor);
  ctx.currentTime = NOW;
  play(id);
  return ctx;
}

const r = (value: number) => String(Math.round(value * 10_000) / 10_000);
const time = (value: number) => r(value - NOW);

function envelope(param: FakeParam): string {
  return param.events.map((e) => `${e.kind} ${r(e.value)}@${time(e.time)}`).join(', ');
}

/** Finds the delay-line length and decay factor from the rendered samples: y[P+i] = (y[i] + y[i+1]) / 2 × decay. */
function detectPluck(samples: Float32Array): { period: number; decay: number } {
  for (let period = 2; 2 * period < samples.length; period++) {
    for (const decay of [0.992, 0.985]) {
      let fits = true;
      for (let i = 0; i < Math.min(period - 1, 40) && fits; i++) {
        fits = Math.abs(samples[period + i] - ((samples[i] + samples[i + 1]) / 2) * decay) < 1e-6;
      }
      if (fits) return { period, decay };
    }
  }
  throw new Error('not a plucked string');
}

function describeSource(ctx: FakeAudioContext, source: FakeOscillator | FakeBufferSource): string {
  const chain = ctx.chain(source);
  const filters = chain.filter((node): node is FakeBiquad => node instanceof FakeBiquad);
  const level = chain.find((node): node is FakeGain => node instanceof FakeGain)!;
  const span = `${time(source.startAt!)}..${time(source.stopAt!)}`;
  const filterText = filters
    .map((f) => `${f.type} ${r(f.frequency.value)} Q${r(f.Q.value)}${f.type === 'peaking' ? ` +${f.gain.value}dB` : ''}`)
    .join(' > ');
  if (source instanceof FakeBufferSource) {
    const samples = source.buffer!.getChannelData();
    if (filters.some((f) => f.type === 'peaking')) {
      const { period, decay } = detectPluck(samples);
      return `pluck P${period} d${decay} ${span} n${samples.length} [${filterText}] ${envelope(level.gain)}`;
    }
    return `noise ${span} n${samples.length} [${filterText}] ${envelope(level.gain)}`;
  }
  const frequency = source.frequency.events.length
    ? source.frequency.events.map((e) => `${e.kind} ${r(e.value)}@${time(e.time)}`).join(', ')
    : r(source.frequency.value);
  return `${source.type} (${frequency}) ${span}${filterText ? ` [${filterText}]` : ''} ${envelope(level.gain)}`;
}

// Expected voices, written the way the sound table reads.
const P = (f: number) => Math.floor(SAMPLE_RATE / f);
function pluck(f: number, at: number, d: number, g: number, lp = 2600, attack?: number): string {
  const env = attack === undefined ? `set ${r(1.6 * g)}@${r(at)}` : `set 0.0001@${r(at)}, linear ${r(1.6 * g)}@${r(at + attack)}`;
  const filters = `lowpass ${lp} Q0.6 > peaking 110 Q1.1 +6dB`;
  return `pluck P${P(f)} d${f < 200 ? 0.992 : 0.985} ${r(at)}..${r(at + d)} n${Math.floor(SAMPLE_RATE * d)} [${filters}] ${env}`;
}
const strum = (fs: number[], at: number, d: number, g: number, spacing = 0.012) =>
  fs.map((f, i) => pluck(f, at + i * spacing, d, g * (1 - 0.05 * i)));
const soft = (f: number, at: number, d: number, p: number, a = 0.02) =>
  `sine (${f}) ${r(at)}..${r(at + d + 0.05)} set 0.0001@${r(at)}, linear ${p}@${r(at + a)}, exponential 0.001@${r(at + d)}`;
const fading = (type: string, f: number, at: number, g: number, over: number) =>
  `${type} (set ${f}@${r(at)}) ${r(at)}..${r(at + over)} set ${g}@${r(at)}, exponential 0.001@${r(at + over)}`;

const SOUND_TABLE: Record<SoundId, string[]> = {
  'zobrin-start': [
    pluck(110, 0, 0.5, 0.2),
    pluck(164.81, 0.05, 0.5, 0.24),
    pluck(220, 0.1, 0.5, 0.28),
    pluck(261.63, 0.15, 0.5, 0.32),
    pluck(329.63, 0.2, 0.85, 0.4),
  ],
  'zobrin-end': [
    ...strum([110, 220, 261.63, 329.63], 0, 0.5, 0.24),
    ...strum([98, 196, 246.94, 293.66], 0.24, 0.5, 0.21),
    ...strum([87.31, 174.61, 220, 261.63], 0.48, 0.5, 0.19),
    ...strum([82.41, 164.81, 207.65, 246.94, 329.63], 0.72, 1.1, 0.26, 0.01),
  ],
  'zobrin-notify': [pluck(123.47, 0, 0.5, 0.28), pluck(493.88, 0.01, 0.22, 0.26), pluck(659.25, 0.05, 0.7, 0.4)],
  'zobrin-reminder': [pluck(329.63, 0, 0.3, 0.4), pluck(246.94, 0.14, 0.3, 0.35), pluck(329.63, 0.28, 0.9, 0.5)],
  'zobrin-timer': [pluck(164.81, 0, 0.3, 0.3), pluck(246.94, 0.09, 0.3, 0.35), pluck(329.63, 0.18, 0.8, 0.45)],
  'zobrin-minor': [pluck(329.63, 0, 0.35, 0.3)],
  'zobrin-felt': [pluck(329.63, 0, 0.5, 0.3, 950, 0.012)],
  'zobrin-ember': [pluck(329.63, 0, 0.5, 0.3, 1100, 0.01), pluck(246.94, 0.13, 0.8, 0.26, 1000, 0.01)],
  'zobrin-dawn': [soft(164.81, 0, 0.5, 0.2), soft(207.65, 0.09, 0.5, 0.2), soft(246.94, 0.18, 0.9, 0.22)],
  'zobrin-dusk': [soft(329.63, 0, 0.4, 0.2), soft(246.94, 0.12, 0.5, 0.18), soft(164.81, 0.26, 1.0, 0.2, 0.03)],
  chime: [fading('sine', 523.25, 0, 0.3, 0.8), fading('sine', 659.25, 0.25, 0.3, 0.8)],
  ping: [fading('sine', 880, 0, 0.4, 0.6)],
  bell: [fading('sine', 440, 0, 0.3, 1.5), fading('sine', 880, 0, 0.12, 1.5), fading('sine', 1320, 0, 0.05, 1.5)],
  pop: ['noise 0..0.15 n2400 [bandpass 900 Q0.5] set 0.6@0, exponential 0.001@0.15'],
  ding: ['triangle (set 1047@0, exponential 880@0.3) 0..1 set 0.35@0, exponential 0.001@1'],
  marimba: [
    'sine (set 392@0) 0..0.55 set 0@0, linear 0.45@0.008, exponential 0.001@0.55',
    'sine (set 587.33@0.2) 0.2..0.75 set 0@0.2, linear 0.45@0.208, exponential 0.001@0.75',
  ],
  swoosh: [
    'sawtooth (set 180@0, exponential 1600@0.28) 0..0.32 [bandpass 700 Q1.5] set 0.28@0, set 0.28@0.22, exponential 0.001@0.32',
  ],
  triple: [0, 0.1, 0.2].map((at) => fading('sine', 1320, at, 0.28, 0.07)),
  knock: ['sine (set 160@0, exponential 45@0.12) 0..0.14 set 0.9@0, exponential 0.001@0.14'],
  harp: [fading('sine', 1046.5, 0, 0.28, 1.1), fading('sine', 880, 0.16, 0.28, 1.1), fading('sine', 698.46, 0.32, 0.28, 1.1)],
};

describe('sound catalogue', () => {
  it('holds twenty sounds, the first ten in the signature group', () => {
    expect(SOUNDS).toHaveLength(20);
    expect(Object.keys(SOUND_TABLE).sort()).toEqual(SOUNDS.map((s) => s.id).sort());
    expect(SOUNDS.map((s) => soundGroup(s.id))).toEqual([...Array(10).fill('Zobrin Signature'), ...Array(10).fill('Generic')]);
  });
});

describe('plucked string', () => {
  it.each([
    [100, 480, 0.992],
    [199.9, 240, 0.992],
    [200, 240, 0.985],
    [329.63, 145, 0.985],
    [30_000, 2, 0.985],
  ])('at %d Hz has a period of %d samples and decays by %d', (frequency, period, decay) => {
    expect(pluckPeriod(SAMPLE_RATE, frequency)).toBe(period);
    expect(pluckDecay(frequency)).toBe(decay);
  });
});

describe('sound synthesis', () => {
  it.each(Object.entries(SOUND_TABLE) as Array<[SoundId, string[]]>)('%s', (id, voices) => {
    const ctx = playOnFreshContext(id);
    expect(ctx.sources().map((source) => describeSource(ctx, source))).toEqual(voices);
  });

  it('routes every voice through one master compressor set as the output needs', () => {
    play('zobrin-end');
    play('pop');
    const ctx = context();
    const compressors = ctx.nodes.filter((node): node is FakeCompressor => node instanceof FakeCompressor);
    expect(compressors).toHaveLength(1);
    const [master] = compressors;
    expect([master.threshold, master.knee, master.ratio, master.attack, master.release].map((p) => p.value)).toEqual([
      -12, 10, 4, 0.002, 0.15,
    ]);
    expect(master.connections).toEqual([ctx.destination]);
    for (const source of ctx.sources()) expect(ctx.chain(source).slice(-2)).toEqual([master, ctx.destination]);
  });

  it('makes the context once, resumes it when suspended and remakes it once closed', () => {
    play('ping');
    const first = context();
    first.state = 'suspended';
    play('ping');
    expect(FakeAudioContext.instances).toHaveLength(1);
    expect(first.resumeCalls).toBe(1);
    first.close();
    play('ping');
    expect(FakeAudioContext.instances).toHaveLength(2);
  });

  it('arms once: the audio output is made after the first key press, once what it opened has drawn, not before', async () => {
    vi.useFakeTimers();
    const disarm = armAudio();
    armAudio();
    expect(FakeAudioContext.instances).toHaveLength(0);
    window.dispatchEvent(new KeyboardEvent('keydown'));
    window.dispatchEvent(new PointerEvent('pointerdown'));
    await vi.advanceTimersByTimeAsync(AUDIO_SETTLE_MS - 1);
    expect(FakeAudioContext.instances).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(FakeAudioContext.instances).toHaveLength(1);
    expect(context().nodes).toEqual([expect.any(FakeCompressor)]);
    disarm();
  });

  it('calls off a preparation not yet begun when the frame that armed it goes away, and can be armed again', async () => {
    vi.useFakeTimers();
    const disarm = armAudio();
    window.dispatchEvent(new KeyboardEvent('keydown'));
    disarm();
    await vi.advanceTimersByTimeAsync(AUDIO_SETTLE_MS + 1_000);
    expect(FakeAudioContext.instances).toHaveLength(0);

    const again = armAudio();
    window.dispatchEvent(new PointerEvent('pointerdown'));
    await vi.advanceTimersByTimeAsync(AUDIO_SETTLE_MS + 1_000);
    expect(FakeAudioContext.instances).toHaveLength(1);
    again();
  });

  it('has the browser start its audio devices first, and makes the output only once they answer', async () => {
    vi.useFakeTimers();
    let answer!: () => void;
    const enumerateDevices = vi.fn(() => new Promise<MediaDeviceInfo[]>((resolve) => (answer = () => resolve([]))));
    vi.stubGlobal('navigator', { ...navigator, mediaDevices: { enumerateDevices } });
    const disarm = armAudio();
    window.dispatchEvent(new PointerEvent('pointerdown'));
    await vi.advanceTimersByTimeAsync(AUDIO_SETTLE_MS + 1_000);
    expect(enumerateDevices).toHaveBeenCalledTimes(1);
    expect(FakeAudioContext.instances).toHaveLength(0);
    answer();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(FakeAudioContext.instances).toHaveLength(1);
    disarm();
  });

  it('calls off a preparation whose devices are still starting when the frame goes away, and makes it even where they cannot be listed', async () => {
    vi.useFakeTimers();
    let answer!: () => void;
    vi.stubGlobal('navigator', { ...navigator, mediaDevices: { enumerateDevices: () => new Promise<MediaDeviceInfo[]>((resolve) => (answer = () => resolve([]))) } });
    const disarm = armAudio();
    window.dispatchEvent(new KeyboardEvent('keydown'));
    await vi.advanceTimersByTimeAsync(AUDIO_SETTLE_MS + 1);
    disarm();
    answer();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(FakeAudioContext.instances).toHaveLength(0);

    vi.stubGlobal('navigator', { ...navigator, mediaDevices: { enumerateDevices: () => Promise.reject(new Error('not allowed')) } });
    const again = armAudio();
    window.dispatchEvent(new KeyboardEvent('keydown'));
    await vi.advanceTimersByTimeAsync(AUDIO_SETTLE_MS + 1_000);
    expect(FakeAudioContext.instances).toHaveLength(1);
    again();
  });

  it('ignores pages without audio and synthesis errors', () => {
    vi.stubGlobal('AudioContext', undefined);
    expect(() => play('chime')).not.toThrow();
    vi.stubGlobal(
      'AudioContext',
      class extends FakeAudioContext {
        createOscillator(): FakeOscillator {
          throw new Error('no oscillators here');
        }
      },
    );
    expect(() => play('chime')).not.toThrow();
  });
});

/** The sounds rung so far, recognised from the voices every context made against the table. */
function rung(): SoundId[] {
  const entries = Object.entries(SOUND_TABLE) as Array<[SoundId, string[]]>;
  const ids: SoundId[] = [];
  for (const ctx of FakeAudioContext.instances) {
    const made = ctx.sources().map((source) => describeSource(ctx, source));
    let i = 0;
    while (i < made.length) {
      const match = entries.find(([, voices]) => voices.every((voice, k) => made[i + k] === voice));
      if (!match) throw new Error(`unknown voices: ${made[i]}`);
      ids.push(match[0]);
      i += match[1].length;
    }
  }
  return ids;
}

describe('rings', () => {
  beforeEach(() => {
    vi.stubGlobal(
      'AudioContext',
      class extends FakeAudioContext {
        currentTime = NOW;
      },
    );
  });

  it('ring only while sounds are enabled on the device; a preview always plays', () => {
    localStorage.setItem('zobrin:sounds-enabled', '0');
    ringNotification('attention');
    ringByPreference('chime', 'minor');
    playSessionCue('session_auto_started');
    playFocusTimerCue();
    ringReminder();
    expect(rung()).toEqual([]);
    play('bell');
    expect(rung()).toEqual(['bell']);
  });

  it('ring the notification sound of the device, falling back from an unknown id', () => {
    ringNotification('attention');
    localStorage.setItem('zobrin:notification-sound', 'foo');
    ringNotification('attention');
    localStorage.setItem('zobrin:notification-sound', 'harp');
    ringNotification('attention');
    ringNotification('minor');
    ringByPreference('knock', 'attention');
    ringByPreference(null, 'minor');
    playFocusTimerCue();
    expect(rung()).toEqual(['zobrin-ember', 'zobrin-ember', 'harp', 'zobrin-felt', 'knock', 'zobrin-felt', 'zobrin-timer']);
  });

  it.each<[string, Parameters<typeof setSoundPreferences>[0], SessionCue, SoundId[]]>([
    ['no preferences yet', null, 'session_auto_started', ['zobrin-dawn']],
    ['no preferences yet', null, 'session.auto_closed', ['zobrin-dusk']],
    ['the default row silenced', { '*': { sound: false } }, 'session_auto_started', []],
    ['the event row silenced', { session_auto_resumed: { sound: false }, '*': { sound: true } }, 'session_auto_resumed', []],
    ['the event row on over a silenced default', { session_auto_resumed: { sound: true }, '*': { sound: false } }, 'session_auto_resumed', ['zobrin-dawn']],
    ['the event row sound', { 'session.auto_closed': { sound: true, sound_id: 'pop' } }, 'session.auto_closed', ['pop']],
    ['the default row sound', { '*': { sound: true, sound_id: 'ping' } }, 'session_auto_started', ['ping']],
    ['an invalid event sound', { session_auto_started: { sound: true, sound_id: 'x' }, '*': { sound: true, sound_id: 'ping' } }, 'session_auto_started', ['ping']],
  ])('session cue with %s', (_, map, cue, expected) => {
    setSoundPreferences(map);
    playSessionCue(cue);
    expect(rung()).toEqual(expected);
  });

  describe('reminder', () => {
    beforeEach(() => {
      vi.useFakeTimers();
    });
    afterEach(() => {
      vi.useRealTimers();
    });

    it('repeats every 6 seconds for 30 seconds', () => {
      ringReminder();
      vi.advanceTimersByTime(60_000);
      expect(rung()).toEqual(Array(5).fill('zobrin-reminder'));
    });

    it('stops repeating at the first key press', () => {
      localStorage.setItem('zobrin:reminder-sound', 'triple');
      ringReminder();
      vi.advanceTimersByTime(8_000);
      window.dispatchEvent(new KeyboardEvent('keydown'));
      vi.advanceTimersByTime(60_000);
      expect(rung()).toEqual(['triple', 'triple']);
    });

    it.each([
      ['once', 1],
      ['silent', 0],
      ['bogus', 5],
    ])('in mode %s rings %d times', (mode, times) => {
      localStorage.setItem('zobrin:reminder-sound-mode', mode);
      ringReminder();
      vi.advanceTimersByTime(60_000);
      expect(rung()).toHaveLength(times);
    });

    it('cancels a running cycle when a new one starts', () => {
      ringReminder();
      vi.advanceTimersByTime(3_000);
      ringReminder();
      vi.advanceTimersByTime(60_000);
      // 0 and 3 s, then 9, 15, 21, 27 s from the second cycle only.
      expect(rung()).toHaveLength(6);
    });
  });
});
