// Who in the team hears that a goal was assigned to it, completed, or flagged at risk: all members or only its leads.
import { useEffect, useState } from 'react';
import { Card } from '../../core/ui/card';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { type Audience, fetchNotificationPreferences, saveNotificationPreferences, type TeamNotificationPreference } from './team-api';

const AUDIENCE_OPTIONS: { value: Audience; label: string }[] = [
  { value: 'all_members', label: 'All members' },
  { value: 'leads_only', label: 'Leads only' },
];
const audienceLabel = (audience: Audience) => AUDIENCE_OPTIONS.find((option) => option.value === audience)?.label ?? audience;

export function TeamNotificationSettings({ teamId, canEdit }: { teamId: string; canEdit: boolean }) {
  const [preferences, setPreferences] = useState<TeamNotificationPreference[] | 'failed' | null>(null);
  useEffect(() => {
    setPreferences(null);
    fetchNotificationPreferences(teamId).then(setPreferences, () => setPreferences('failed'));
  }, [teamId]);

  const title = 'Notification settings';
  if (preferences === null) {
    return (
      <Card title={title}>
        <LoadingRegion label="Loading notification settings">
          <Skeleton lines={3} />
        </LoadingRegion>
      </Card>
    );
  }
  if (preferences === 'failed') {
    return (
      <Card title={title}>
        <p role="alert">Couldn't load the notification settings. Reload to try again.</p>
      </Card>
    );
  }

  // The choice shows at once; a refused save puts the earlier one back (the API client says why).
  const choose = (eventType: string, audience: Audience) => {
    const before = preferences;
    const next = before.map((entry) => (entry.event_type === eventType ? { ...entry, audience } : entry));
    setPreferences(next);
    saveNotificationPreferences(teamId, next).then(setPreferences, () => setPreferences(before));
  };

  return (
    <Card title={title}>
      <p className="settings-page__muted">Who in this team hears about its goals.</p>
      <dl className="team-notices">
        {preferences.map((entry) => (
          <div key={entry.event_type} className="team-notices__row">
            <dt>{entry.label}</dt>
            <dd>
              {canEdit ? (
                <Select label={entry.label} size="sm" value={entry.audience} options={AUDIENCE_OPTIONS} onValueChange={(value) => choose(entry.event_type, value as Audience)} />
              ) : (
                audienceLabel(entry.audience)
              )}
            </dd>
          </div>
        ))}
      </dl>
    </Card>
  );
}
