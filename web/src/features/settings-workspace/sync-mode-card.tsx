import { Badge } from '../../core/ui/badge';
import { Card } from '../../core/ui/card';

export interface ConnectorSync {
  sync_mode?: 'in_process' | 'scheduled' | 'disabled' | string | null;
  sync_interval_seconds?: number | null;
}

const MODE_TITLES: Record<string, string> = {
  in_process: 'Background loop inside the API process',
  scheduled: 'External scheduler (Cloud Scheduler) drives sync',
};

/** How connectors sync on this deployment, read from the first connector. */
export function SyncModeCard({ sync }: { sync: ConnectorSync }) {
  const on = sync.sync_mode !== 'disabled';
  const interval = sync.sync_interval_seconds;
  return (
    <Card as="section" title="System" labelledBy="system-title">
      <div className="settings-page__row">
        <span>Connector sync</span>
        <span title={MODE_TITLES[sync.sync_mode ?? ''] ?? 'Automatic sync is turned off for this deployment'}>
          <Badge tone={on ? 'success' : 'neutral'}>{on ? 'On' : 'Off'}</Badge>
        </span>
        {on && interval ? <span title={`${interval} seconds`}>every {Math.round(interval / 60)} min</span> : null}
      </div>
      {on ? (
        <p className="settings-page__note">
          Calendars, GitHub and other integrations refresh automatically in the background. Use <strong>Sync now</strong> on the Connectors page to refresh
          immediately.
        </p>
      ) : (
        <p className="settings-page__note">
          Automatic sync is <strong>off</strong>. Calendars, GitHub and other integrations only update via webhooks or when you click <strong>Sync now</strong>.
        </p>
      )}
    </Card>
  );
}
