import { describe, expect, it } from 'vitest';
import { workspaceFormFrom, workspacePayload, type WorkspaceSettingsRecord } from './workspace-form';

const RECORD: WorkspaceSettingsRecord = {
  name: 'Acme',
  slug: 'acme',
  preferred_locale: null,
  default_timezone: 'UTC',
  default_first_day_of_week: null,
  default_working_hours_start: '09:00',
  default_working_hours_end: '17:00',
  default_working_days: [5, 1],
  show_session_in_activity: true,
  default_session_visibility: 'normal',
  min_session_visibility: null,
  logo_url: null,
  logo_background: null,
  archived_at: null,
  scheduled_deletion_at: null,
};

describe('workspacePayload', () => {
  it('sends no slug when it is unchanged (after trimming and lower-casing)', () => {
    const payload = workspacePayload({ ...workspaceFormFrom(RECORD), slug: ' ACME ' }, 'acme');
    expect(payload).not.toHaveProperty('slug');
    expect(payload.default_working_days).toEqual([1, 5]);
  });

  it('sends a changed slug cleaned, empty hours as null', () => {
    const payload = workspacePayload({ ...workspaceFormFrom(RECORD), slug: 'Acme-Labs ', hoursStart: '', hoursEnd: '' }, 'acme');
    expect(payload).toMatchObject({ slug: 'acme-labs', default_working_hours_start: null, default_working_hours_end: null, preferred_locale: null });
  });
});
