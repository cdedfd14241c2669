import { useCallback, useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { subscribe } from '../../core/tab-sync/tab-sync';
import { DayStrip } from '../day-strip/day-strip';
import { type TrackedEntry, workingHourOf } from '../day-strip/strip-layout';
import { localDateOf } from '../plate/plate-dates';
import { useActiveSession } from '../sessions/active-session-context';
import { fetchTodayPlate } from './palette-api';
import type { PalettePlateItem } from './palette-types';

/** Today's timeline in compact form under the header, on every page but home: resume a session or start an item. */
export function HeaderDayStrip() {
  const { user } = useAuth();
  const { startSession } = useActiveSession();
  const [tracked, setTracked] = useState<TrackedEntry[]>([]);
  const [items, setItems] = useState<PalettePlateItem[]>([]);

  const load = useCallback(() => {
    apiClient.get<{ data: TrackedEntry[] }>(`/timeline?date=${localDateOf(new Date())}`, { silent: true }).then((reply) => setTracked(reply.data), () => undefined);
    void fetchTodayPlate().then(setItems);
  }, []);

  useEffect(() => {
    load();
    const stopSessions = subscribe('session:changed', load);
    const stopPlate = subscribe('plate:changed', load);
    return () => {
      stopSessions();
      stopPlate();
    };
  }, [load]);

  const fullDay = user?.timeline_view === 'full_day';
  return (
    <div className="header-day-strip">
      <DayStrip
        compact
        tracked={tracked}
        items={items}
        startHour={fullDay ? 0 : workingHourOf(user?.working_hours_start, 8)}
        endHour={fullDay ? 24 : workingHourOf(user?.working_hours_end, 17)}
        onResume={(sessionId, intent) => void startSession({ kind: 'session', session_id: sessionId, intent_text: intent }).catch(() => undefined)}
        onStart={(item) => void startSession({ kind: 'plate_item', item: item as PalettePlateItem }).catch(() => undefined)}
      />
    </div>
  );
}
