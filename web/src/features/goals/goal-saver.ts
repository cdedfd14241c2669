// The goal editor's save timing: slider values wait 600 ms after the last movement; every other edit saves at
// once, carrying the waiting slider value with it, so the two never race.

export const SLIDER_SAVE_DELAY_MS = 600;

export type GoalPatch = Record<string, unknown>;

export class GoalSaver {
  private pending: GoalPatch | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly save: (patch: GoalPatch) => void) {}

  /** A slider movement: restarts the wait. */
  slide(patch: GoalPatch): void {
    this.pending = { ...this.pending, ...patch };
    if (this.timer) clearTimeout(this.timer);
    this.timer = setTimeout(() => this.flush(), SLIDER_SAVE_DELAY_MS);
  }

  /** Any other edit: saves at once, with a waiting slider value in the same request. */
  now(patch: GoalPatch): void {
    const merged = { ...this.pending, ...patch };
    this.cancel();
    this.save(merged);
  }

  /** Sends a waiting slider value at once (the panel is closing). */
  flush(): void {
    const pending = this.pending;
    this.cancel();
    if (pending) this.save(pending);
  }

  cancel(): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    this.pending = null;
  }
}
