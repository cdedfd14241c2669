// The task's history: closed at first; opening loads the last 20 entries.
import { useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { ChevronDown, ChevronRight } from '../../core/ui/icons';
import { shortMonthDay } from '../work-items/work-item-format';

interface ActivityEntry {
  audit_id: string;
  action: string;
  actor_name: string | null;
  created_at: string;
  metadata: Record<string, unknown> | null;
  changes: Record<string, { old?: unknown; new?: unknown }> | null;
}

const ACTIONS: Record<string, { label: string; color: string }> = {
  created: { label: 'Created', color: '#6C8664' },
  updated: { label: 'Updated', color: '#243B53' },
  deleted: { label: 'Deleted', color: '#C96E4B' },
  archived: { label: 'Archived', color: '#96836C' },
  unarchived: { label: 'Unarchived', color: '#4A8BA8' },
  status_changed: { label: 'Status changed', color: '#C9A34A' },
  deactivated: { label: 'Deactivated', color: '#C96E4B' },
};

/** "just now", "{n}m ago", "{n}h ago", "{n}d ago" under a week, else the short month and day. */
export function activityAge(iso: string, now = Date.now()): string {
  const minutes = Math.floor((now - Date.parse(iso)) / 60_000);
  if (minutes < 1) return 'just now';
  if (minutes < 60) return `${minutes}m ago`;
  if (minutes < 24 * 60) return `${Math.floor(minutes / 60)}h ago`;
  if (minutes < 7 * 24 * 60) return `${Math.floor(minutes / (24 * 60))}d ago`;
  return shortMonthDay(iso);
}

const shown = (value: unknown) => (value === null || value === undefined || value === '' ? null : String(value));

function Change({ field, change }: { field: string; change: { old?: unknown; new?: unknown } }) {
  const before = shown(change.old);
  const after = shown(change.new);
  return (
    <li>
      {field}:{' '}
      {before !== null && <s className="task-activity__old">{before}</s>}
      {before !== null && after !== null && ' → '}
      {after !== null && <span className="task-activity__new">{after}</span>}
      {after === null && ' (removed)'}
    </li>
  );
}

export function TaskActivity({ taskId }: { taskId: string }) {
  const [open, setOpen] = useState(false);
  const [entries, setEntries] = useState<ActivityEntry[] | null>(null);
  const [expanded, setExpanded] = useState<string | null>(null);

  const toggle = async () => {
    setOpen(!open);
    if (open || entries) return;
    try {
      const reply = await apiClient.get<{ data: ActivityEntry[] }>(`/audit-log?entity_type=task&entity_id=${encodeURIComponent(taskId)}&limit=20`);
      setEntries(reply.data);
    } catch {
      setEntries([]);
    }
  };

  return (
    <section className="task-editor__section">
      <button type="button" className="task-activity__toggle" aria-expanded={open} onClick={() => void toggle()}>
        {open ? <ChevronDown size={16} aria-hidden="true" /> : <ChevronRight size={16} aria-hidden="true" />}
        <span className="task-editor__heading">Activity</span>
        {entries && <span className="task-editor__muted">{entries.length}</span>}
      </button>
      {open && entries === null && <p className="task-editor__muted-line">Loading...</p>}
      {open && entries?.length === 0 && <p className="task-editor__muted-line">No activity recorded yet.</p>}
      {open && entries && entries.length > 0 && (
        <ul className="task-editor__list">
          {entries.map((entry) => {
            const look = ACTIONS[entry.action];
            const status = entry.action === 'status_changed' ? shown(entry.metadata?.status ?? entry.metadata?.new_status) : null;
            const changes = entry.changes ? Object.entries(entry.changes) : [];
            return (
              <li key={entry.audit_id} className="task-activity__entry">
                <button
                  type="button"
                  className="task-activity__row"
                  aria-expanded={changes.length ? expanded === entry.audit_id : undefined}
                  disabled={changes.length === 0}
                  onClick={() => setExpanded(expanded === entry.audit_id ? null : entry.audit_id)}
                >
                  <span className="task-activity__action" style={look ? { color: look.color, background: `${look.color}1a` } : undefined}>
                    {look?.label ?? entry.action}
                  </span>
                  <span>{entry.actor_name ?? 'System'}</span>
                  {status && <span>→ {status}</span>}
                  <span className="task-editor__muted">{activityAge(entry.created_at)}</span>
                </button>
                {expanded === entry.audit_id && (
                  <ul className="task-activity__changes">
                    {changes.map(([field, change]) => (
                      <Change key={field} field={field} change={change} />
                    ))}
                  </ul>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
