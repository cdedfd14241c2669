// "Merge goals": pick two or more goals under one parent, choose the one kept, see what a dry run would move.
import { useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { Checkbox } from '../../core/ui/checkbox';
import { Dialog } from '../../core/ui/dialog';
import {
  EMPTY_SELECTION, keepMergeGoal, mergeButton, mergeDone, mergeGroups, mergePlan, movedSummary, toggleMergeGoal, type MergeCounts,
} from './goal-tree';
import type { Goal } from './goal-types';

export function MergeGoalsDialog({ tree, onClose, onMerged }: { tree: Goal[]; onClose(): void; onMerged(message: string): void }) {
  const groups = mergeGroups(tree);
  const [selection, setSelection] = useState(EMPTY_SELECTION);
  const [moved, setMoved] = useState<MergeCounts | null>(null);
  const [calculating, setCalculating] = useState(false);
  const [merging, setMerging] = useState(false);
  const titles = new Map(groups.flatMap((group) => group.goals).map((goal) => [goal.goal_id, goal.title]));
  const ready = selection.targetId !== null && selection.selected.length >= 2;
  const sources = selection.selected.filter((id) => id !== selection.targetId);
  const body = { target_goal_id: selection.targetId, source_goal_ids: sources };

  useEffect(() => {
    setMoved(null);
    if (!ready) return;
    let live = true;
    setCalculating(true);
    apiClient
      .post<{ data: { moved: MergeCounts } }>('/goals/merge', { ...body, dry_run: true }, { silent: true })
      .then((reply) => live && setMoved(reply.data.moved))
      .catch(() => undefined)
      .finally(() => live && setCalculating(false));
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [selection.targetId, selection.selected.join(',')]);

  const merge = async () => {
    setMerging(true);
    try {
      await apiClient.post('/goals/merge', body);
      onMerged(mergeDone(sources.length, titles.get(selection.targetId!) ?? ''));
    } catch {
      setMerging(false);
    }
  };

  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title="Merge goals"
      description="Pick 2 or more goals that share the same parent (or are all top-level), then choose which one to keep. The others are archived — reversible, never deleted."
      size="lg"
      footer={
        <>
          <Button tone="ghost" onClick={onClose}>
            Cancel
          </Button>
          <Button tone="primary" disabled={!ready || merging} onClick={() => void merge()}>
            {merging ? 'Merging…' : mergeButton(sources.length)}
          </Button>
        </>
      }
    >
      {groups.length === 0 ? (
        <p>No goals available to merge. You need at least two goals under the same parent.</p>
      ) : (
        <div className="merge-groups">
          {groups.map((group) => (
            <fieldset key={group.key} className="merge-group">
              <legend>{group.label}</legend>
              {group.goals.map((goal) => {
                const picked = selection.groupKey === group.key && selection.selected.includes(goal.goal_id);
                const kept = picked && selection.targetId === goal.goal_id;
                return (
                  <div key={goal.goal_id} className="merge-goal">
                    <Checkbox checked={picked} onCheckedChange={() => setSelection(toggleMergeGoal(selection, group.key, goal.goal_id))} label={goal.title} />
                    {picked && (
                      <Button size="sm" tone={kept ? 'secondary' : 'ghost'} title={kept ? 'This goal is kept' : 'Keep this goal (make it the target)'} onClick={() => setSelection(keepMergeGoal(selection, goal.goal_id))}>
                        {kept ? 'Keep ✓' : 'Keep'}
                      </Button>
                    )}
                  </div>
                );
              })}
            </fieldset>
          ))}
        </div>
      )}
      {ready && (
        <div className="merge-summary" role="status">
          <p>{mergePlan(titles.get(selection.targetId!) ?? '', sources.length)}</p>
          <p>{calculating ? 'Calculating what moves…' : moved ? movedSummary(moved) : ''}</p>
        </div>
      )}
    </Dialog>
  );
}
