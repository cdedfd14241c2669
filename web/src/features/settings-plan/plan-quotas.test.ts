import { describe, expect, it } from 'vitest';
import { DEFAULT_ENTITLEMENTS } from '../../core/auth/workspace-provider';
import { quotaRows } from './plan-quotas';

describe('plan quotas', () => {
  it('shows the members used against the limit once the count is known', () => {
    expect(quotaRows({ ...DEFAULT_ENTITLEMENTS, max_members: 100 }, 3)[0]).toEqual({ label: 'Members', value: '3 of 100' });
    expect(quotaRows(DEFAULT_ENTITLEMENTS, null)[0]).toEqual({ label: 'Members', value: 'Up to 1' });
  });

  it('reads each feature as included or not', () => {
    const rows = Object.fromEntries(quotaRows({ ...DEFAULT_ENTITLEMENTS, team_reports: true }, 1).map((row) => [row.label, row.value]));
    expect(rows).toMatchObject({ 'Team reports': 'Included', 'Session graph': 'Not included', 'History kept': '90 days' });
  });
});
