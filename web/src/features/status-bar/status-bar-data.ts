// What the status bar loads: today's active plate items and teammates' current sessions.
import { useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { subscribe } from '../../core/tab-sync/tab-sync';
import { fetchActiveTodayItems, type PlateItem } from '../plate/plate-api';
import type { TeammateActivity } from './status-items';

export const TEAM_POLL_MS = 30_000;
const DAY_MS = 24 * 60 * 60 * 1000;

export function useTodayPlateItems(enabled: boolean): PlateItem[] {
  const [items, setItems] = useState<PlateItem[]>([]);
  useEffect(() => {
    if (!enabled) return;
    let live = true;
    const load = () => fetchActiveTodayItems().then((today) => live && setItems(today), () => undefined);
    void load();
    const stop = subscribe('plate:changed', () => void load());
    return () => {
      live = false;
      stop();
    };
  }, [enabled]);
  return items;
}

/** Teammates' activity, every 30 s while the team item is on (once a day otherwise). */
export function useTeamActivity(enabled: boolean): TeammateActivity[] {
  const [mates, setMates] = useState<TeammateActivity[]>([]);
  useEffect(() => {
    let live = true;
    const load = () =>
      apiClient.get<{ data: TeammateActivity[] }>('/team/activity', { silent: true }).then(
        (reply) => live && setMates(reply.data),
        () => undefined,
      );
    void load();
    const timer = window.setInterval(() => void load(), enabled ? TEAM_POLL_MS : DAY_MS);
    return () => {
      live = false;
      window.clearInterval(timer);
    };
  }, [enabled]);
  return mates;
}
