export type FallbackStatus = 'saved' | 'unsaved' | 'saving' | 'conflict' | 'error';

/** The wait after the last change before a save, and between a save and the next when more came meanwhile. */
export const SAVE_DELAY_MS = 1500;
export const FOLLOW_UP_DELAY_MS = 500;

export interface FallbackContent {
  content: unknown;
  text_content: string;
}

export interface FallbackSaverDeps {
  /** PATCHes the document; rejects with the server's error (status 409 for a stale version). */
  save(body: FallbackContent & { expected_version: number }): Promise<void>;
  /** The document's current version on the server. */
  readVersion(): Promise<number>;
  /** The editor's text now. */
  read(): FallbackContent;
  onStatus(status: FallbackStatus): void;
}

const isConflict = (error: unknown) => (error as { status?: number } | null)?.status === 409;

/**
 * Saves through ordinary requests while live sync is unavailable: 1.5 s after the last change, one save at a
 * time with the known version; each success raises the known version by one, and changes made during a save
 * start the next one 500 ms later. A 409 is a conflict (retrying reads the current version, then overwrites);
 * any other failure is an error that a retry repeats. After live editing the version is unknown until read.
 */
export class FallbackSaver {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private inFlight: Promise<void> | null = null;
  private dirty = false;
  private current: FallbackStatus = 'saved';
  private versionKnown = true;

  constructor(
    private readonly deps: FallbackSaverDeps,
    private version: number,
  ) {}

  get status(): FallbackStatus {
    return this.current;
  }

  get knownVersion(): number {
    return this.version;
  }

  /** The version is known afresh (the document was read again, or saved by another path). */
  setVersion(version: number): void {
    this.version = version;
    this.versionKnown = true;
  }

  /** Live edits moved the version on unseen: the next save reads it first. */
  forgetVersion(): void {
    this.versionKnown = false;
  }

  get hasPendingChanges(): boolean {
    return this.dirty || this.inFlight !== null;
  }

  changed(): void {
    this.dirty = true;
    if (this.current !== 'conflict' && this.current !== 'error') this.setStatus('unsaved');
    // After a conflict only the user's retry saves, so the other version is never overwritten unasked.
    if (this.inFlight || this.current === 'conflict') return;
    this.schedule(SAVE_DELAY_MS);
  }

  /** The status button: after a conflict, read the server's version first; then save now. */
  async retry(): Promise<void> {
    if (this.current === 'conflict') {
      try {
        this.version = await this.deps.readVersion();
      } catch {
        this.setStatus('error');
        return;
      }
    }
    this.dirty = true;
    await this.saveNow();
  }

  /** Saves what is pending at once (the editor is closing). */
  async flush(): Promise<void> {
    if (this.inFlight) await this.inFlight;
    if (this.dirty && this.current !== 'conflict') await this.saveNow();
  }

  stop(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private schedule(delayMs: number): void {
    this.stop();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.saveNow();
    }, delayMs);
  }

  private async saveNow(): Promise<void> {
    this.stop();
    if (this.inFlight) return this.inFlight;
    this.dirty = false;
    this.setStatus('saving');
    const run = (async () => {
      try {
        if (!this.versionKnown) this.setVersion(await this.deps.readVersion());
        await this.deps.save({ ...this.deps.read(), expected_version: this.version });
        this.version += 1;
        this.inFlight = null;
        if (this.dirty) {
          this.setStatus('unsaved');
          this.schedule(FOLLOW_UP_DELAY_MS);
        } else {
          this.setStatus('saved');
        }
      } catch (error) {
        this.inFlight = null;
        this.dirty = true;
        this.setStatus(isConflict(error) ? 'conflict' : 'error');
      }
    })();
    this.inFlight = run;
    return run;
  }

  private setStatus(status: FallbackStatus): void {
    this.current = status;
    this.deps.onStatus(status);
  }
}
