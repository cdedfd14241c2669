import { useCallback, useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { Button } from '../../core/ui/button';
import { Chip } from '../../core/ui/badge';
import { RefreshCw } from '../../core/ui/icons';
import { ago } from './home-format';

interface StreamEntry {
  kind: 'session_closed' | 'plate_completed';
  entity_type: string;
  entity_id: string;
  title: string;
  duration_min: number | null;
  at: string;
}

const KINDS = [
  { value: 'all', label: 'All' },
  { value: 'session_closed', label: 'Sessions' },
  { value: 'plate_completed', label: 'Tasks' },
];

/** A feed of closed sessions and completed plate items. */
export function StreamTab() {
  const [kind, setKind] = useState('all');
  const [entries, setEntries] = useState<StreamEntry[] | null>(null);
  const [failed, setFailed] = useState(false);
  const [loading, setLoading] = useState(false);

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const reply = await apiClient.get<{ data: StreamEntry[] }>(`/stream?limit=50${kind === 'all' ? '' : `&kind=${kind}`}`);
      setEntries(reply.data);
      setFailed(false);
    } catch {
      setFailed(true);
    } finally {
      setLoading(false);
    }
  }, [kind]);

  useEffect(() => {
    void load();
  }, [load]);

  return (
    <div className="stream-tab">
      <div className="stream-tab__chips" role="group" aria-label="Show">
        {KINDS.map((entry) => (
          <Chip key={entry.value} tone={kind === entry.value ? 'accent' : 'neutral'} onClick={() => setKind(entry.value)}>
            {entry.label}
          </Chip>
        ))}
        <Button size="sm" tone="ghost" icon={RefreshCw} onClick={() => void load()}>
          Refresh
        </Button>
      </div>
      {loading && !entries ? (
        <p>Loading...</p>
      ) : failed ? (
        <p role="alert">Couldn't load the stream. Try refreshing.</p>
      ) : entries && entries.length === 0 ? (
        <div className="stream-tab__empty">
          <p>Nothing here yet. Close a session or finish a plate item to fill this feed.</p>
          <p>
            Sources we'll add next: GitHub commits, calendar events, team mentions <em> Coming soon</em>
          </p>
        </div>
      ) : (
        <ul className="stream-tab__list">
          {(entries ?? []).map((entry) => (
            <li key={`${entry.kind}-${entry.entity_id}`} className="stream-tab__row">
              {entry.kind === 'session_closed' ? (
                <>
                  <span className="stream-tab__what">Closed session{entry.duration_min && entry.duration_min > 0 ? ` · ${entry.duration_min}m` : ''}</span>
                  <WorkspaceLink to={`/sessions/${entry.entity_id}`}>{entry.title || 'Untitled session'}</WorkspaceLink>
                </>
              ) : (
                <>
                  <span className="stream-tab__what">Completed {entry.entity_type === 'plate_item' ? 'plate item' : entry.entity_type}</span>
                  <span>{entry.title || 'Untitled'}</span>
                </>
              )}
              <span className="stream-tab__age">{ago(entry.at)}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
