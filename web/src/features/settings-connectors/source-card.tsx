import { useState } from 'react';
import { useLocation } from 'react-router';
import { toast } from 'sonner';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { ConfirmDialog } from '../../core/ui/confirm-dialog';
import { ChevronDown, ChevronRight, Link2, RefreshCw } from '../../core/ui/icons';
import {
  connectSource,
  disconnectSource,
  errorText,
  linkProviderAccount,
  loadRecentEvents,
  OAUTH_PENDING_KEY,
  startJiraAuthorization,
  type SyncedEvent,
  syncSource,
} from './connectors-api';
import type { ConnectorState, SourceInfo } from './connector-sources';
import { ageText, eventTypeLabel, needsAccountLink, needsReconnect, nextSyncText, notAvailableText, SOURCE_DESCRIPTIONS, sourceBadge } from './connector-texts';

type Props = {
  source: SourceInfo;
  state: ConnectorState | undefined;
  now: number;
  onChanged: () => Promise<void>;
};

/** One activity source: its badge and description; connect, or the sync state with Sync Now, events and Disconnect. */
export function SourceCard({ source, state, now, onChanged }: Props) {
  const { pathname, search } = useLocation();
  const badge = sourceBadge(state);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const headingId = `connector-${source.type}`;

  const link = () => void linkProviderAccount(source.provider, `${pathname}${search}`).catch(() => undefined);

  const connect = async () => {
    setError(null);
    setBusy(true);
    try {
      if (source.type === 'jira') {
        await startJiraAuthorization().catch((failure: unknown) => {
          throw new Error(errorText(failure, 'Failed to start Jira OAuth'));
        });
        return;
      }
      const reply = await connectSource(source.type);
      if (reply.data?.needs_oauth && reply.data.oauth_provider) {
        sessionStorage.setItem(OAUTH_PENDING_KEY, source.type);
        await linkProviderAccount(reply.data.oauth_provider, '/settings/connectors');
        return;
      }
      await onChanged();
    } catch (failure) {
      setError(errorText(failure, 'Failed to connect'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="ui-card ui-card--plain ui-card--pad-md connector-card" aria-labelledby={headingId}>
      <div className="connector-card__head">
        <h2 className="connector-card__title" id={headingId}>
          {source.label}
        </h2>
        <Badge tone={badge.tone}>{badge.text}</Badge>
      </div>
      <p className="settings-page__note">{SOURCE_DESCRIPTIONS[source.type]}</p>
      {!state?.configured ? (
        <p className="settings-page__note" role="note">
          {notAvailableText(source.label)}
        </p>
      ) : state.connected ? (
        <ConnectedSource source={source} state={state} now={now} onChanged={onChanged} onLink={link} />
      ) : (
        <div className="connector-card__actions">
          <Button tone="primary" loading={busy} onClick={() => void connect()}>
            {busy ? 'Connecting...' : 'Connect'}
          </Button>
        </div>
      )}
      {error &&
        (needsAccountLink(error) ? (
          <div className="connector-card__problem" role="alert">
            <p>{`No ${source.providerLabel} account linked. Link your ${source.providerLabel} account to enable this connector.`}</p>
            <Button size="sm" icon={Link2} onClick={link}>{`Link ${source.providerLabel} account`}</Button>
          </div>
        ) : (
          <p className="connector-card__problem" role="alert">
            {error}
          </p>
        ))}
    </section>
  );
}

function ConnectedSource({ source, state, now, onChanged, onLink }: Props & { state: ConnectorState; onLink: () => void }) {
  const [syncing, setSyncing] = useState(false);
  const [syncError, setSyncError] = useState<string | null>(null);
  const [confirming, setConfirming] = useState(false);
  const [events, setEvents] = useState<SyncedEvent[] | null>(null);
  const [eventsOpen, setEventsOpen] = useState(false);
  const next = nextSyncText(state, now);
  const eventsId = `connector-${source.type}-events`;

  const sync = async () => {
    setSyncError(null);
    setSyncing(true);
    try {
      await syncSource(source.type);
      setEvents(null);
      setEventsOpen(false);
      await onChanged();
    } catch (failure) {
      setSyncError(errorText(failure, 'Sync failed'));
    } finally {
      setSyncing(false);
    }
  };

  const toggleEvents = () => {
    const opening = !eventsOpen;
    setEventsOpen(opening);
    if (opening && events === null) loadRecentEvents(source.type).then(setEvents, () => setEvents([]));
  };

  return (
    <div className="settings-page__stack">
      <dl className="connector-card__facts">
        <div>
          <dt>Last sync:</dt> <dd>{ageText(state.last_sync_at, now)}</dd>
        </div>
        {next && (
          <div title={next.title}>
            <dt>Next sync:</dt> <dd>{next.text}</dd>
          </div>
        )}
        <div>
          <dt>Events synced:</dt> <dd>{(state.events_synced ?? 0).toLocaleString()}</dd>
        </div>
      </dl>
      {state.sync_error && (
        <div className="connector-card__problem" role="alert">
          <p>{state.sync_error}</p>
          {needsReconnect(state.sync_error) && (
            <Button size="sm" icon={Link2} onClick={onLink}>{`Reconnect ${source.providerLabel}`}</Button>
          )}
        </div>
      )}
      {state.sync_mode === 'disabled' && !state.sync_error && (
        <p className="settings-page__note">
          Automatic sync is disabled. Events arrive via webhooks; click <strong>Sync now</strong> to backfill.
        </p>
      )}
      {syncError && (
        <p className="connector-card__problem" role="alert">
          {syncError}
        </p>
      )}
      <div className="connector-card__actions">
        <Button icon={RefreshCw} loading={syncing} onClick={() => void sync()}>
          {syncing ? 'Syncing...' : 'Sync Now'}
        </Button>
        <Button tone="ghost" onClick={() => setConfirming(true)}>
          Disconnect
        </Button>
      </div>
      <div>
        <Button tone="ghost" size="sm" icon={eventsOpen ? ChevronDown : ChevronRight} aria-expanded={eventsOpen} aria-controls={eventsId} onClick={toggleEvents}>
          Recent Events
        </Button>
        {eventsOpen && (
          <div id={eventsId} className="connector-card__events">
            {events === null ? (
              <p className="settings-page__note" role="status">
                Loading events...
              </p>
            ) : events.length === 0 ? (
              <p className="settings-page__note">No events synced yet.</p>
            ) : (
              <ul>
                {events.map((event) => (
                  <li key={event.event_id}>
                    <Badge>{eventTypeLabel(event.event_type)}</Badge>
                    <span className="connector-card__event-title">{event.payload?.title || event.payload?.summary || event.event_id}</span>
                    <span className="settings-page__muted">{ageText(event.occurred_at, now)}</span>
                  </li>
                ))}
              </ul>
            )}
          </div>
        )}
      </div>
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        title={`Disconnect ${source.label}?`}
        description={`This will unlink your ${source.label} account. Previously synced events will remain, but no new events will be imported until you reconnect.`}
        confirmLabel="Disconnect"
        busyLabel="Disconnecting..."
        onConfirm={async () => {
          try {
            await disconnectSource(source.type);
          } catch (failure) {
            toast.error(errorText(failure, 'Failed to disconnect'));
            throw failure;
          }
          await onChanged();
        }}
      />
    </div>
  );
}
