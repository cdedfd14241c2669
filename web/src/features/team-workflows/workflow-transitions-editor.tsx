// Which status a task of the team may move to from each of its statuses; the server refuses any other move.
import { useCallback, useEffect, useState } from 'react';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Checkbox } from '../../core/ui/checkbox';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { fetchStatuses, fetchTransitions, saveTransitions, type WorkflowTransition } from './team-api';
import { allowsMove, nextStatusesText, orderedMoves, sameMoves, toggleMove } from './transition-rules';
import { byPosition, type WorkflowStatus } from './workflow-rules';

interface Loaded {
  statuses: WorkflowStatus[];
  saved: WorkflowTransition[];
}

/** `version` changes whenever the team's statuses change, so the editor reloads them. */
export function WorkflowTransitionsEditor({ teamId, canEdit, version }: { teamId: string; canEdit: boolean; version: number }) {
  const [loaded, setLoaded] = useState<Loaded | 'failed' | null>(null);
  const [draft, setDraft] = useState<WorkflowTransition[]>([]);
  const [saving, setSaving] = useState(false);
  const load = useCallback(async () => {
    try {
      const [statuses, saved] = await Promise.all([
        fetchStatuses(teamId).then(byPosition),
        fetchTransitions(teamId),
      ]);
      setLoaded({ statuses, saved });
      setDraft(saved);
    } catch {
      setLoaded('failed');
    }
  }, [teamId]);
  useEffect(() => {
    void load();
  }, [load, version]);

  const title = 'Status transitions';
  if (loaded === null) {
    return (
      <Card title={title}>
        <LoadingRegion label="Loading status transitions">
          <Skeleton lines={3} />
        </LoadingRegion>
      </Card>
    );
  }
  if (loaded === 'failed') {
    return (
      <Card title={title}>
        <p role="alert">Couldn't load the status transitions. Reload to try again.</p>
      </Card>
    );
  }

  const { statuses, saved } = loaded;
  const changed = !sameMoves(draft, saved);
  const save = async () => {
    setSaving(true);
    try {
      const stored = await saveTransitions(teamId, orderedMoves(statuses, draft));
      setLoaded({ statuses, saved: stored });
      setDraft(stored);
    } catch {
      // The API client showed why; the choices stay for another try.
    } finally {
      setSaving(false);
    }
  };
  const actions = canEdit && (
    <span className="transitions__actions">
      {draft.length > 0 && (
        <Button size="sm" tone="ghost" onClick={() => setDraft([])}>
          Allow every move
        </Button>
      )}
      {changed && (
        <Button size="sm" tone="ghost" onClick={() => setDraft(saved)}>
          Undo changes
        </Button>
      )}
      <Button size="sm" tone="primary" disabled={!changed} loading={saving} onClick={save}>
        Save transitions
      </Button>
    </span>
  );

  return (
    <Card title={title} actions={statuses.length >= 2 ? actions : undefined}>
      <p className="settings-page__muted">
        Which status a task may move to from each status. While none is ticked, a task may move between any of them.{' '}
        {saved.length === 0 && <Badge tone="accent">Every move allowed</Badge>}
      </p>
      {statuses.length < 2 ? (
        <p className="team-page__none">Add at least two workflow statuses to choose the moves between them.</p>
      ) : (
        <ul className="transitions" aria-label="Allowed moves">
          {statuses.map((from) => (
            <li key={from.status_id} className="transitions__row">
              <span className="transitions__from" id={`from-${from.status_id}`}>
                <span className="settings-dot" style={{ background: from.color }} aria-hidden="true" />
                From {from.name}
              </span>
              {canEdit ? (
                <span className="transitions__targets" role="group" aria-labelledby={`from-${from.status_id}`}>
                  {statuses
                    .filter((to) => to.status_id !== from.status_id)
                    .map((to) => (
                      <Checkbox
                        key={to.status_id}
                        label={to.name}
                        checked={allowsMove(draft, from.status_id, to.status_id)}
                        onCheckedChange={() => setDraft((moves) => toggleMove(moves, from.status_id, to.status_id))}
                      />
                    ))}
                </span>
              ) : (
                <span className="transitions__targets">→ {nextStatusesText(statuses, saved, from.status_id)}</span>
              )}
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
