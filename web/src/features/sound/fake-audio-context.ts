// A stand-in for the browser's AudioContext that records the nodes made and the values scheduled on them.

export type ParamEvent = { kind: 'set' | 'linear' | 'exponential'; value: number; time: number };

export class FakeParam {
  events: ParamEvent[] = [];
  constructor(public value = 0) {}
  setValueAtTime(value: number, time: number) {
    this.events.push({ kind: 'set', value, time });
    return this;
  }
  linearRampToValueAtTime(value: number, time: number) {
    this.events.push({ kind: 'linear', value, time });
    return this;
  }
  exponentialRampToValueAtTime(value: number, time: number) {
    this.events.push({ kind: 'exponential', value, time });
    return this;
  }
}

export class FakeNode {
  connections: FakeNode[] = [];
  constructor(public kind: string) {}
  connect<T extends FakeNode>(node: T): T {
    this.connections.push(node);
    return node;
  }
}

class FakeScheduled extends FakeNode {
  startAt: number | null = null;
  stopAt: number | null = null;
  start(time = 0) {
    this.startAt = time;
  }
  stop(time = 0) {
    this.stopAt = time;
  }
}

export class FakeOscillator extends FakeScheduled {
  type: OscillatorType = 'sine';
  frequency = new FakeParam(440);
  constructor() {
    super('oscillator');
  }
}

export class FakeBuffer {
  private data: Float32Array;
  constructor(
    public numberOfChannels: number,
    public length: number,
    public sampleRate: number,
  ) {
    this.data = new Float32Array(length);
  }
  getChannelData() {
    return this.data;
  }
}

export class FakeBufferSource extends FakeScheduled {
  buffer: FakeBuffer | null = null;
  constructor() {
    super('buffer-source');
  }
}

export class FakeBiquad extends FakeNode {
  type: BiquadFilterType = 'lowpass';
  frequency = new FakeParam(350);
  Q = new FakeParam(1);
  gain = new FakeParam(0);
  constructor() {
    super('biquad');
  }
}

export class FakeGain extends FakeNode {
  gain = new FakeParam(1);
  constructor() {
    super('gain');
  }
}

export class FakeCompressor extends FakeNode {
  threshold = new FakeParam(-24);
  knee = new FakeParam(30);
  ratio = new FakeParam(12);
  attack = new FakeParam(0.003);
  release = new FakeParam(0.25);
  constructor() {
    super('compressor');
  }
}

export class FakeAudioContext {
  static instances: FakeAudioContext[] = [];
  state: AudioContextState = 'running';
  sampleRate = 48_000;
  currentTime = 0;
  destination = new FakeNode('destination');
  nodes: FakeNode[] = [];
  resumeCalls = 0;

  constructor() {
    FakeAudioContext.instances.push(this);
  }

  private made<T extends FakeNode>(node: T): T {
    this.nodes.push(node);
    return node;
  }
  createOscillator() {
    return this.made(new FakeOscillator());
  }
  createBufferSource() {
    return this.made(new FakeBufferSource());
  }
  createBiquadFilter() {
    return this.made(new FakeBiquad());
  }
  createGain() {
    return this.made(new FakeGain());
  }
  createDynamicsCompressor() {
    return this.made(new FakeCompressor());
  }
  createBuffer(channels: number, length: number, sampleRate: number) {
    return new FakeBuffer(channels, length, sampleRate);
  }
  resume() {
    this.resumeCalls++;
    this.state = 'running';
    return Promise.resolve();
  }
  close() {
    this.state = 'closed';
    return Promise.resolve();
  }

  /** The sound sources, in the order they were made. */
  sources(): Array<FakeOscillator | FakeBufferSource> {
    return this.nodes.filter(
      (node): node is FakeOscillator | FakeBufferSource =>
        node instanceof FakeOscillator || node instanceof FakeBufferSource,
    );
  }

  /** The chain of nodes from a source to where it ends (following first connections). */
  chain(source: FakeNode): FakeNode[] {
    const path = [source];
    let node = source;
    while (node.connections.length > 0) {
      node = node.connections[0];
      path.push(node);
    }
    return path;
  }
}
