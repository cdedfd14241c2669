import type { Entitlements } from '../../core/auth/workspace-provider';

/** One quota of the plan as a row: what it is and how much of it there is (with the use so far, when known). */
export function quotaRows(entitlements: Entitlements, memberCount: number | null): Array<{ label: string; value: string }> {
  const onOff = (flag: boolean) => (flag ? 'Included' : 'Not included');
  return [
    { label: 'Members', value: memberCount === null ? `Up to ${entitlements.max_members}` : `${memberCount} of ${entitlements.max_members}` },
    { label: 'History kept', value: `${entitlements.retention_days} days` },
    { label: 'Team reports', value: onOff(entitlements.team_reports) },
    { label: 'Agent tracking', value: onOff(entitlements.agent_tracking) },
    { label: 'Session graph', value: onOff(entitlements.session_graph) },
    { label: 'Organisation risk digest', value: onOff(entitlements.org_risk_digest) },
  ];
}
