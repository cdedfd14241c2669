// The goal tree: status filter, rows with their actions, inline create, the side panel, merge and delete.
import { useEffect, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { Badge } from '../../core/ui/badge';
import { Button, IconButton } from '../../core/ui/button';
import { EmptyState } from '../../core/ui/empty-state';
import { TextInput } from '../../core/ui/field';
import { ChevronDown, ChevronRight, Flag, Plus } from '../../core/ui/icons';
import { Sheet } from '../../core/ui/sheet';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { ToggleGroup } from '../../core/ui/toggle-group';
import { fetchProjects, fetchTeams } from '../work-items/work-items-api';
import type { Project, Team } from '../work-items/project-types';
import { useReloading } from '../work-items/use-reloading';
import { shortDate } from '../work-items/work-item-format';
import { DeleteGoalDialog, GoalEditor } from './goal-editor';
import { goalsWithChildren } from './goal-tree';
import { capitalised, HEALTH_MARK, type Goal } from './goal-types';
import { MergeGoalsDialog } from './merge-goals-dialog';
import '../work-items/work-page.css';
import './goals.css';

type Filter = 'active' | 'completed' | 'cancelled' | 'all';
const TONE = { active: 'success', completed: 'info', cancelled: 'accent' } as const;

async function loadGoals(filter: Filter) {
  const tree = (await apiClient.get<{ data: Goal[] }>(filter === 'all' ? '/goals?tree=true' : `/goals?status=${filter}&tree=true`)).data;
  const active = (await apiClient.get<{ data: Goal[] }>('/goals?status=active')).data;
  return { tree, active };
}

function CreateRow({ parentId, depth, onDone }: { parentId: string | null; depth: number; onDone(created: boolean): void }) {
  const [title, setTitle] = useState('');
  const [failed, setFailed] = useState(false);
  const [busy, setBusy] = useState(false);
  const submit = async () => {
    if (!title.trim() || busy) return;
    setBusy(true);
    try {
      await apiClient.post('/goals', { title: title.trim(), ...(parentId ? { parent_goal_id: parentId } : {}) }, { silent: true });
      onDone(true);
    } catch {
      setFailed(true);
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="goal-create" style={{ paddingLeft: depth * 20 }}>
      <div className="goal-create__row">
        <TextInput
          autoFocus
          aria-label={parentId ? 'Sub-goal title' : 'Goal title'}
          value={title}
          placeholder={parentId ? 'Sub-goal title... (Enter to create, Esc to cancel)' : 'Goal title... (Enter to create, Esc to cancel)'}
          onChange={(event) => setTitle(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') void submit();
            if (event.key === 'Escape') onDone(false);
          }}
        />
        <Button size="sm" tone="primary" loading={busy} disabled={!title.trim()} onClick={() => void submit()}>
          {failed ? 'Retry' : 'Create'}
        </Button>
      </div>
      {failed && (
        <p className="goal-create__error" role="alert">
          Not saved — we couldn't reach the server. Your title is still here; press Retry.
        </p>
      )}
    </div>
  );
}

export function GoalsPage() {
  const [params, setParams] = useSearchParams();
  const filter = (['completed', 'cancelled', 'all'].includes(params.get('filter') ?? '') ? params.get('filter') : 'active') as Filter;
  const selected = params.get('selected');
  const goals = useReloading(() => loadGoals(filter), [], [filter]);
  const [expanded, setExpanded] = useState<Set<string> | null>(null);
  const [creating, setCreating] = useState<{ parentId: string | null } | null>(null);
  const [merging, setMerging] = useState(false);
  const [deleting, setDeleting] = useState<Goal | null>(null);
  const [pickers, setPickers] = useState<{ projects: Project[]; teams: Team[] }>({ projects: [], teams: [] });
  const firstLoad = useRef(true);

  useEffect(() => {
    void Promise.all([fetchProjects().catch(() => []), fetchTeams()]).then(([projects, teams]) => setPickers({ projects, teams }));
  }, []);
  useEffect(() => {
    if (goals.data && firstLoad.current) {
      firstLoad.current = false;
      setExpanded(goalsWithChildren(goals.data.tree));
    }
  }, [goals.data]);

  const setParam = (key: string, value: string | null, replace = false) => {
    const next = new URLSearchParams(params);
    if (value === null) next.delete(key);
    else next.set(key, value);
    setParams(next, { replace });
  };
  const select = (goalId: string | null) => setParam('selected', goalId, selected !== null && goalId !== null);
  const isOpen = (goal: Goal) => expanded?.has(goal.goal_id) ?? false;
  const toggleOpen = (goalId: string, open?: boolean) =>
    setExpanded((current) => {
      const next = new Set(current ?? []);
      if (open ?? !next.has(goalId)) next.add(goalId);
      else next.delete(goalId);
      return next;
    });

  const complete = async (goal: Goal) => {
    try {
      await apiClient.patch(`/goals/${encodeURIComponent(goal.goal_id)}`, { status: 'completed' });
    } finally {
      await goals.reload();
    }
  };

  const remove = async (goal: Goal) => {
    setDeleting(null);
    try {
      await apiClient.delete(`/goals/${encodeURIComponent(goal.goal_id)}`);
      if (selected === goal.goal_id) select(null);
    } finally {
      await goals.reload();
    }
  };

  const renderGoal = (goal: Goal, depth: number) => {
    const top = depth === 0;
    const subCount = goal.children.length;
    return (
      <li key={goal.goal_id} role="treeitem" aria-expanded={subCount ? isOpen(goal) : undefined} aria-selected={selected === goal.goal_id} aria-level={depth + 1}>
        <div className={`goal-row${selected === goal.goal_id ? ' goal-row--selected' : ''}`} style={{ paddingLeft: 8 + depth * 20 }}>
          {subCount > 0 ? (
            <IconButton size="sm" tone="ghost" icon={isOpen(goal) ? ChevronDown : ChevronRight} label={isOpen(goal) ? `Collapse ${goal.title}` : `Expand ${goal.title}`} onClick={() => toggleOpen(goal.goal_id)} />
          ) : (
            <span className="goal-row__spacer" />
          )}
          {goal.status === 'active' && goal.health !== 'on_track' && (
            <span className={`goal-row__health goal-row__health--${goal.health}`} title={HEALTH_MARK[goal.health]}>
              <Flag size={14} aria-label={HEALTH_MARK[goal.health]} />
            </span>
          )}
          <button type="button" className="goal-row__title" onClick={() => select(goal.goal_id)}>
            {goal.title}
          </button>
          {top && (goal.due_date || goal.target_date) && (
            <span className="goal-row__date" title={goal.due_date ? 'Hard deadline' : 'Soft target'}>
              {goal.due_date ? `Due ${shortDate(goal.due_date)}` : `Target ${shortDate(goal.target_date!)}`}
            </span>
          )}
          {top && goal.progress_pct !== null && (
            <span className="goal-row__progress">
              <span className="goal-row__bar" aria-hidden="true">
                <span style={{ width: `${goal.progress_pct}%`, background: goal.progress_pct >= 100 ? 'var(--moss)' : 'var(--lake)' }} />
              </span>
              {goal.progress_pct}%
            </span>
          )}
          {top && subCount > 0 && <span className="goal-row__count">{subCount} {subCount === 1 ? 'sub-goal' : 'sub-goals'}</span>}
          <span className="goal-row__actions">
            <Button size="sm" tone="ghost" icon={Plus} onClick={() => { toggleOpen(goal.goal_id, true); setCreating({ parentId: goal.goal_id }); }}>
              Add sub-goal
            </Button>
            {goal.status === 'active' && (
              <Button size="sm" tone="ghost" onClick={() => void complete(goal)}>
                Complete
              </Button>
            )}
          </span>
          <Badge tone={TONE[goal.status]}>{capitalised(goal.status)}</Badge>
        </div>
        {(isOpen(goal) || creating?.parentId === goal.goal_id) && (
          <ul role="group" className="goal-tree">
            {isOpen(goal) && goal.children.map((child) => renderGoal(child, depth + 1))}
            {creating?.parentId === goal.goal_id && (
              <li role="none">
                <CreateRow parentId={goal.goal_id} depth={depth + 1} onDone={(created) => { setCreating(null); if (created) void goals.reload(); }} />
              </li>
            )}
          </ul>
        )}
      </li>
    );
  };

  let body;
  if (goals.error && !goals.data) {
    body = (
      <EmptyState title="Couldn't load your goals" action={<Button onClick={() => void goals.reload()}>Try again</Button>}>
        The server didn't answer. Your goals are still there — this is a connection problem, not a deletion.
      </EmptyState>
    );
  } else if (!goals.data) {
    body = (
      <LoadingRegion label="Loading...">
        <Skeleton lines={6} />
      </LoadingRegion>
    );
  } else if (goals.data.tree.length === 0 && !creating) {
    body = (
      <EmptyState
        title={`No ${filter === 'all' ? '' : `${filter} `}goals yet.`}
        action={<Button tone="primary" onClick={() => setCreating({ parentId: null })}>Create your first goal</Button>}
      />
    );
  } else {
    body = (
      <ul role="tree" aria-label="Goals" className="goal-tree goal-tree--root">
        {creating?.parentId === null && (
          <li role="none">
            <CreateRow parentId={null} depth={0} onDone={(created) => { setCreating(null); if (created) void goals.reload(); }} />
          </li>
        )}
        {goals.data.tree.map((goal) => renderGoal(goal, 0))}
      </ul>
    );
  }

  const selectedKnown = selected !== null && (goals.data?.active.some((goal) => goal.goal_id === selected) || goals.data?.tree !== undefined);
  return (
    <section className="work-page" aria-labelledby="goals-title">
      <header className="work-page__header">
        <div>
          <h1 id="goals-title" className="work-page__title">Goals</h1>
          <p className="work-page__subtitle">What the work is trying to achieve.</p>
        </div>
        <div className="goals-page__actions">
          <Button tone="secondary" onClick={() => setMerging(true)}>
            Merge
          </Button>
          <Button tone="primary" icon={Plus} onClick={() => setCreating({ parentId: null })}>
            New goal
          </Button>
        </div>
      </header>
      <ToggleGroup
        label="Status"
        size="sm"
        value={filter}
        onValueChange={(value) => value && setParam('filter', value === 'active' ? null : value)}
        options={[
          { value: 'active', label: 'Active' },
          { value: 'completed', label: 'Completed' },
          { value: 'cancelled', label: 'Cancelled' },
          { value: 'all', label: 'All' },
        ]}
      />
      {body}
      <Sheet open={Boolean(selectedKnown)} onOpenChange={(open) => !open && select(null)} title="Edit goal details">
        {selected && goals.data && (
          <GoalEditor
            key={selected}
            goalId={selected}
            activeGoals={goals.data.active}
            projects={pickers.projects}
            teams={pickers.teams}
            onChanged={() => void goals.reload()}
            onDelete={setDeleting}
          />
        )}
      </Sheet>
      <DeleteGoalDialog goal={deleting} onCancel={() => setDeleting(null)} onConfirm={(goal) => void remove(goal)} />
      {merging && goals.data && (
        <MergeGoalsDialog
          tree={goals.data.tree}
          onClose={() => setMerging(false)}
          onMerged={(message) => {
            toast.success(message);
            setMerging(false);
            void goals.reload();
          }}
        />
      )}
    </section>
  );
}
