export type LiveStatus = 'saved' | 'saving' | 'offline';

/** How long after the last local change the live state may read "saved". */
export const SETTLE_MS = 600;

export interface LiveSaveSnapshot {
  status: LiveStatus;
  lastSavedAt: number | null;
}

export interface LiveSocketProbe {
  isOpen(): boolean;
  /** Bytes queued on the socket and not yet sent. */
  buffered(): number;
}

/**
 * The live editor's save state: a local change makes it "saving"; 600 ms after the last one, once the socket
 * is open and has sent everything, it is "saved" (the wait repeats while data is buffered). Remote changes
 * leave it alone; a closed connection makes it "offline".
 */
export class LiveSaveState {
  private state: LiveSaveSnapshot = { status: 'offline', lastSavedAt: null };

  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly socket: LiveSocketProbe,
    private readonly onChange: (state: LiveSaveSnapshot) => void,
    private readonly now: () => number = Date.now,
  ) {}

  get snapshot(): LiveSaveSnapshot {
    return this.state;
  }

  localChange(): void {
    this.set({ ...this.state, status: 'saving' });
    this.wait();
  }

  /** The connection is open and in step again: what was typed meanwhile goes out, then it reads "saved". */
  connected(): void {
    this.localChange();
  }

  disconnected(): void {
    this.stop();
    this.set({ ...this.state, status: 'offline' });
  }

  stop(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private wait(): void {
    this.stop();
    this.timer = setTimeout(() => {
      this.timer = null;
      if (!this.socket.isOpen()) return;
      if (this.socket.buffered() > 0) this.wait();
      else this.set({ status: 'saved', lastSavedAt: this.now() });
    }, SETTLE_MS);
  }

  private set(state: LiveSaveSnapshot): void {
    // Every keystroke asks for "saving"; only a real change is passed on.
    if (state.status === this.state.status && state.lastSavedAt === this.state.lastSavedAt) return;
    this.state = state;
    this.onChange(state);
  }
}

/**
 * The latest save state for whoever shows it: a small component subscribes (React's external-store hook), so a
 * change of state redraws the indicator and not the page around the editor.
 */
export class LiveSaveStore {
  private current: LiveSaveSnapshot = { status: 'offline', lastSavedAt: null };

  private readonly listeners = new Set<() => void>();

  readonly snapshot = (): LiveSaveSnapshot => this.current;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  set(state: LiveSaveSnapshot): void {
    this.current = state;
    for (const listener of this.listeners) listener();
  }
}
