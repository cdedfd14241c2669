// Whether the server can be reached. A call that gets no answer makes the page ask the server's /health; when
// that fails too, the server counts as unreachable and /health is asked again with growing pauses until it
// answers. Any answer from the server (a probe or an ordinary call) makes it reachable again, and every return
// is counted so that holders reload what they could not load meanwhile.
import { SERVER_ORIGIN } from '../config';

export type ReachabilityStatus = 'reachable' | 'checking' | 'unreachable';

export interface Reachability {
  status: ReachabilityStatus;
  /** When the next automatic check runs (epoch ms), while unreachable. */
  nextCheckAt: number | null;
  /** How many times the server answered again after a call got no answer. */
  returns: number;
}

/** Pauses between checks while the server is unreachable; the last one repeats. */
export const RECHECK_DELAYS_MS = [2_000, 4_000, 8_000, 15_000, 30_000];
/** A check that has no answer after this long counts as failed. */
export const CHECK_TIMEOUT_MS = 8_000;

let state: Reachability = { status: 'reachable', nextCheckAt: null, returns: 0 };
let failedChecks = 0;
let timer: ReturnType<typeof setTimeout> | null = null;
let checking: Promise<void> | null = null;
const listeners = new Set<() => void>();

function update(next: Partial<Reachability>): void {
  state = { ...state, ...next };
  for (const listener of [...listeners]) listener();
}

function clearTimer(): void {
  if (timer !== null) clearTimeout(timer);
  timer = null;
}

async function healthAnswers(): Promise<boolean> {
  const controller = new AbortController();
  const timeout = setTimeout(() => controller.abort(), CHECK_TIMEOUT_MS);
  try {
    const response = await fetch(`${SERVER_ORIGIN}/health`, { cache: 'no-store', signal: controller.signal });
    return response.ok;
  } catch {
    return false;
  } finally {
    clearTimeout(timeout);
  }
}

function check(): Promise<void> {
  checking ??= (async () => {
    clearTimer();
    if (state.status === 'reachable') update({ status: 'checking' });
    const answered = await healthAnswers();
    checking = null;
    if (answered) {
      noteServerAnswered();
      return;
    }
    const delay = RECHECK_DELAYS_MS[Math.min(failedChecks, RECHECK_DELAYS_MS.length - 1)]!;
    failedChecks += 1;
    timer = setTimeout(() => void check(), delay);
    update({ status: 'unreachable', nextCheckAt: Date.now() + delay });
  })();
  return checking;
}

/** A call got no answer: confirm with the server's /health, unless a check already runs or is scheduled. */
export function noteServerUnreachable(): void {
  if (state.status === 'reachable') void check();
}

/** The server answered something: it is reachable, and its return after a call got no answer is counted. */
export function noteServerAnswered(): void {
  if (state.status === 'reachable') return;
  clearTimer();
  failedChecks = 0;
  update({ status: 'reachable', nextCheckAt: null, returns: state.returns + 1 });
}

/** Checks now instead of waiting for the next scheduled check. */
export function checkServerNow(): Promise<void> {
  return check();
}

export function getReachability(): Reachability {
  return state;
}

export function subscribeReachability(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
