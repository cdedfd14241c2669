import { useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { IconButton } from '../../core/ui/button';
import { X } from '../../core/ui/icons';
import { useDismissedFlag } from './use-dismissed-flag';

const DISMISSED_KEY = 'zobrin_first_goal_banner_dismissed';
const STARTER_GOAL = 'Learn Zobrin';

interface Goal {
  goal_id: string;
  title: string;
}

/** Evenings (17:00–4:59) suggest planning tomorrow instead of starting. */
export function isLate(date: Date): boolean {
  return date.getHours() >= 17 || date.getHours() < 5;
}

/** The first goal, shown until a first session exists: the first active goal that is not the starter one. */
export function FirstGoalBanner({ activeGoals, blocked }: { activeGoals: number; blocked: boolean }) {
  const [dismissed, dismiss] = useDismissedFlag(DISMISSED_KEY);
  const [goal, setGoal] = useState<Goal | null>(null);

  useEffect(() => {
    if (dismissed || blocked || activeGoals === 0) return;
    apiClient.get<{ data: Goal[] }>('/goals?status=active&limit=5').then(
      (reply) => setGoal(reply.data.find((entry) => entry.title !== STARTER_GOAL) ?? reply.data[0] ?? null),
      () => undefined,
    );
  }, [dismissed, blocked, activeGoals]);

  if (dismissed || blocked || !goal) return null;
  return (
    <div className="first-goal-banner" role="note">
      <span>
        Your goal: <WorkspaceLink to={`/goals?goal=${goal.goal_id}`}>{goal.title}</WorkspaceLink> —{' '}
        {isLate(new Date()) ? (
          <>
            working late? Type above to start a session. Wrapping up instead? <WorkspaceLink to="/?plate_add=tomorrow">Plan tomorrow's plate →</WorkspaceLink>
          </>
        ) : (
          'start a session toward it by typing what you\u2019re working on above.'
        )}
      </span>
      <IconButton size="sm" icon={X} label="Dismiss" onClick={dismiss} />
    </div>
  );
}
