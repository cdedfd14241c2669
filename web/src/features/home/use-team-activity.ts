import { useCallback, useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import type { TeamActivityEntry } from './team-activity';

const SILENT_REFRESH_MS = 30_000;

export interface TeamActivity {
  entries: TeamActivityEntry[] | null;
  loading: boolean;
  updatedAt: Date | null;
  refresh(): void;
}

/** The team's live activity: read on open and silently every 30 seconds; a failed read keeps the old list. */
export function useTeamActivity(): TeamActivity {
  const [entries, setEntries] = useState<TeamActivityEntry[] | null>(null);
  const [loading, setLoading] = useState(false);
  const [updatedAt, setUpdatedAt] = useState<Date | null>(null);

  const load = useCallback(async (visible: boolean) => {
    if (visible) setLoading(true);
    try {
      const reply = await apiClient.get<{ data: TeamActivityEntry[] }>('/team/activity', { silent: true });
      setEntries(reply.data);
      setUpdatedAt(new Date());
    } catch {
      // Reads are silent: the previous list stays.
    } finally {
      if (visible) setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load(false);
    const timer = window.setInterval(() => void load(false), SILENT_REFRESH_MS);
    return () => window.clearInterval(timer);
  }, [load]);

  return { entries, loading, updatedAt, refresh: () => void load(true) };
}
