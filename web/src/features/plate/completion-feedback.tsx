import { toast } from 'sonner';
import { changePrefs, readPrefs } from '../status-bar/statusbar-prefs';
import { formatDuration } from './plate-dates';
import type { PlateRecord } from './plate-types';

const BURST_MS = 1300;

/** The celebration setting lives with the status-bar preferences, which own its storage and account copy. */
function writePrefs(change: { celebrate_done?: 'always' | 'never'; celebrate_done_muted_until?: string | null }): void {
  try {
    changePrefs({ ...readPrefs(), ...change });
  } catch {
    // Without storage the choice lasts for this page only.
  }
}

export function celebrationsOn(now = Date.now()): boolean {
  const prefs = readPrefs();
  if (prefs.celebrate_done === 'never') return false;
  const muted = prefs.celebrate_done_muted_until;
  return typeof muted !== 'string' || Date.parse(muted) <= now;
}

function endOfToday(): string {
  const end = new Date();
  end.setHours(23, 59, 59, 999);
  return end.toISOString();
}

/** "Task completed" or "Done", with the time worked on it. */
export function completionText(item: PlateRecord): string {
  const base = item.entity_type === 'task' ? 'Task completed' : 'Done';
  return item.worked_min && item.worked_min > 0 ? `${base} — ${formatDuration(item.worked_min)} on this` : base;
}

/** The completion toast with Undo and, while celebrations are on, the ways to quiet them. */
export function showCompletionToast(item: PlateRecord, undo: () => void): void {
  const on = celebrationsOn();
  toast.success(completionText(item), {
    action: { label: 'Undo', onClick: undo },
    description: on ? (
      <span className="celebration-choices">
        Celebrations:{' '}
        <button
          type="button"
          className="ui-link-button"
          onClick={() => {
            writePrefs({ celebrate_done_muted_until: endOfToday() });
            toast('Celebrations hidden for today', { description: 'Turn them back on in Settings → Profile.' });
          }}
        >
          hide today
        </button>{' '}
        <button
          type="button"
          className="ui-link-button"
          onClick={() => {
            writePrefs({ celebrate_done: 'never' });
            toast('Celebrations turned off', { description: 'Re-enable any time in Settings → Profile.' });
          }}
        >
          never
        </button>
      </span>
    ) : undefined,
  });
}

/** Six petals and eight sparks at a point, gone after 1.3 s; nothing for people who prefer reduced motion. */
export function celebrateAt(x: number, y: number): void {
  if (!celebrationsOn() || window.matchMedia?.('(prefers-reduced-motion: reduce)').matches) return;
  const burst = document.createElement('div');
  burst.className = 'celebration-burst';
  burst.setAttribute('aria-hidden', 'true');
  burst.style.left = `${x}px`;
  burst.style.top = `${y}px`;
  for (let index = 0; index < 14; index += 1) {
    const piece = document.createElement('span');
    const petal = index < 6;
    const turn = petal ? index / 6 : (index - 6) / 8;
    piece.className = petal ? 'celebration-burst__petal' : 'celebration-burst__spark';
    piece.style.setProperty('--angle', `${turn * 360}deg`);
    burst.append(piece);
  }
  document.body.append(burst);
  window.setTimeout(() => burst.remove(), BURST_MS);
}
