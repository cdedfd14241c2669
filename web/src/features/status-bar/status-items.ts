// The rotating line's items, in order, from the preferences and what is loaded.
import type { TFunction } from 'i18next';
import type { StatusbarPrefs } from './statusbar-prefs';

export interface StatusItem {
  key: string;
  text: string;
  /** Where a click (or Enter/Space) goes. */
  href?: string;
  title?: string;
}

export interface TeammateActivity {
  actor_id: string;
  display_name: string;
  show_session_in_activity: boolean;
  active_session: { intent_text: string | null } | null;
}

export interface StatusInputs {
  prefs: StatusbarPrefs;
  session: { session_id: string; intent_text: string; trackedSeconds: number } | null;
  plate: ReadonlyArray<{ plate_item_id: string; title: string; entity_type?: string }>;
  teammates: readonly TeammateActivity[];
  now: Date;
  timeZone: string | undefined;
}

const PLATE_ICONS: Record<string, string> = { task: '📋', goal: '🎯', suggestion: '💡', note: '📝', calendar_event: '📅' };

function tracked(seconds: number, t: TFunction): string {
  const minutes = Math.floor(seconds / 60);
  const hours = Math.floor(minutes / 60);
  return hours > 0 ? t('statusBar.trackedHm', { hours, minutes: minutes % 60 }) : t('statusBar.trackedM', { minutes });
}

export function statusItems({ prefs, session, plate, teammates, now, timeZone }: StatusInputs, t: TFunction): StatusItem[] {
  const items: StatusItem[] = [];
  if (prefs.session && session) {
    items.push({
      key: 'session',
      text: t('statusBar.inSession', { intent: session.intent_text.trim() || t('statusBar.untitledSession'), tracked: tracked(session.trackedSeconds, t) }),
      href: `/sessions/${session.session_id}`,
    });
  }
  if (prefs.plate) {
    items.push({ key: 'plate', text: t('statusBar.plateSummary', { count: plate.length }), href: '/' });
    for (const item of plate) {
      items.push({ key: `plate-${item.plate_item_id}`, text: `${PLATE_ICONS[item.entity_type ?? 'note'] ?? '📝'} ${item.title}`, href: `/?plate_item=${item.plate_item_id}` });
    }
  }
  if (prefs.team_sessions) {
    const sharing = teammates.filter((mate) => mate.active_session && mate.show_session_in_activity);
    items.push({ key: 'team', text: t('statusBar.teamSummary', { count: sharing.length }), href: '/teams' });
    for (const mate of sharing) {
      items.push({ key: `team-${mate.actor_id}`, text: `${mate.display_name} — ${mate.active_session!.intent_text ?? ''}`, href: `/members/${mate.actor_id}` });
    }
  }
  if (prefs.clock) {
    const zone = timeZone ? { timeZone } : {};
    const day = new Intl.DateTimeFormat('en-US', { weekday: 'short', month: 'short', day: 'numeric', ...zone }).format(now);
    const time = new Intl.DateTimeFormat('en-US', { hour: 'numeric', minute: '2-digit', ...zone }).format(now);
    const full = new Intl.DateTimeFormat('en-US', { dateStyle: 'full', timeStyle: 'long', ...zone }).format(now);
    items.push({ key: 'clock', text: `${day} · ${time}`, title: full });
  }
  return items;
}
