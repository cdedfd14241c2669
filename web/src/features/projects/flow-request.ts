// What the projects page's flow view asks the server for: the user's own time unless an owner or admin chose
// "All Members" (the workspace) or another member; others are told why they see only their own time.
import { presetRange, type Preset } from '../reports/report-filters';

export const FLOW_PRESETS = ['this_week', 'last_week', 'this_month', 'last_month', 'this_quarter', 'last_30d', 'last_90d', 'this_year'] as const satisfies readonly Preset[];
export type FlowPreset = (typeof FLOW_PRESETS)[number];

export interface FlowChoice {
  range: string | null;
  project: string | null;
  /** "me", "all" or an actor id. */
  assignee: string;
  actorId: string | null;
  isAdmin: boolean;
  today: string;
}

export function flowPreset(range: string | null): FlowPreset {
  return (FLOW_PRESETS as readonly string[]).includes(range ?? '') ? (range as FlowPreset) : 'last_30d';
}

export function flowRequest(choice: FlowChoice): { path: string; note: string | null } {
  const { from, to } = presetRange(flowPreset(choice.range), choice.today);
  const query = new URLSearchParams({ from, to, target: 'project' });
  let note: string | null = null;
  if (choice.assignee === 'all') {
    if (choice.isAdmin) query.set('scope', 'workspace');
    else note = 'Team-wide flow needs an admin role — showing your own time.';
  } else if (choice.assignee !== 'me' && choice.assignee !== choice.actorId) {
    if (choice.isAdmin) query.set('actor_id', choice.assignee);
    else note = "Only admins can view other members' flow — showing your own time.";
  }
  if (choice.project) query.set('project_id', choice.project);
  return { path: `/reports/flow?${query.toString()}`, note };
}
