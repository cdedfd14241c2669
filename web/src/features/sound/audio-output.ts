// The page's one audio context and its master compressor. Every voice ends in the compressor.

type AudioContextConstructor = new () => AudioContext;

let context: AudioContext | null = null;
const compressors = new WeakMap<AudioContext, DynamicsCompressorNode>();

function audioContextConstructor(): AudioContextConstructor | undefined {
  const scope = globalThis as unknown as {
    AudioContext?: AudioContextConstructor;
    webkitAudioContext?: AudioContextConstructor;
  };
  return scope.AudioContext ?? scope.webkitAudioContext;
}

function masterFor(ctx: AudioContext): DynamicsCompressorNode {
  let master = compressors.get(ctx);
  if (!master) {
    master = ctx.createDynamicsCompressor();
    master.threshold.value = -12;
    master.knee.value = 10;
    master.ratio.value = 4;
    master.attack.value = 0.002;
    master.release.value = 0.15;
    master.connect(ctx.destination);
    compressors.set(ctx, master);
  }
  return master;
}

export interface AudioOutput {
  ctx: AudioContext;
  master: AudioNode;
}

/**
 * Creates the context on first use (and again after it was closed) and resumes a suspended one.
 * Returns null where the page has no audio interface.
 */
export function audioOutput(): AudioOutput | null {
  try {
    if (!context || context.state === 'closed') {
      const Ctor = audioContextConstructor();
      if (!Ctor) return null;
      context = new Ctor();
    }
    if (context.state === 'suspended') {
      context.resume().catch(() => {
        // Browsers refuse to resume before a user gesture; the next cue tries again.
      });
    }
    return { ctx: context, master: masterFor(context) };
  } catch {
    return null;
  }
}

/**
 * Asks the browser for its output devices, which starts its audio machinery away from the page: where it had not
 * started yet, making the first context otherwise holds the page up while it does (a third of a second and more
 * where the system has to probe for devices), and afterwards takes a few milliseconds. Never fails; settles at
 * once where the page cannot list devices.
 */
export async function warmAudioDevices(): Promise<void> {
  try {
    await globalThis.navigator?.mediaDevices?.enumerateDevices?.();
  } catch {
    // Without a device list the context is made cold; nothing else changes.
  }
}

