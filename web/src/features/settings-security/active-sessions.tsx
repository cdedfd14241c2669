import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { formatAgo } from '../../core/i18n/format-ago';
import { Button } from '../../core/ui/button';
import { Card } from '../../core/ui/card';
import { Dialog } from '../../core/ui/dialog';
import { Monitor, Smartphone, TerminalSquare, type IconComponent } from '../../core/ui/icons';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { deviceLabel, fetchSessions, type SignedInSession } from './security-api';

const DEVICE_ICONS: Record<string, IconComponent> = { mobile: Smartphone, ios: Smartphone, android: Smartphone, cli: TerminalSquare };

/** Each browser or app signed in as this user, with a way to end each at once. */
export function ActiveSessions() {
  const { t } = useTranslation();
  const [sessions, setSessions] = useState<SignedInSession[] | null>(null);
  const [ending, setEnding] = useState<SignedInSession | null>(null);
  const [busy, setBusy] = useState(false);

  const load = useCallback(() => {
    fetchSessions()
      .then(setSessions)
      .catch(() => setSessions([]));
  }, []);
  useEffect(load, [load]);

  const signOut = async () => {
    if (!ending) return;
    setBusy(true);
    try {
      await apiClient.delete(`/me/sessions/${encodeURIComponent(ending.token_id)}`, { silent: true });
      toast.success('Session signed out');
      setEnding(null);
      load();
    } catch {
      toast.error("Couldn't revoke session — please try again");
    } finally {
      setBusy(false);
    }
  };

  const ago = (iso: string) => formatAgo(t, new Date(iso), new Date(), 'months');

  return (
    <Card as="section" title="Active sessions" labelledBy="active-sessions-title">
      <p className="settings-page__note">Each browser or app you've signed in from. Revoking ends that session immediately on the next refresh.</p>
      {!sessions ? (
        <LoadingRegion label="Loading sessions">
          <Skeleton lines={2} />
        </LoadingRegion>
      ) : sessions.length === 0 ? (
        <p className="settings-page__muted">No active sessions.</p>
      ) : (
        <ul className="security-list">
          {sessions.map((session) => {
            const Icon = DEVICE_ICONS[session.device_type] ?? Monitor;
            return (
              <li key={session.token_id} className="security-list__row">
                <Icon size={18} aria-hidden="true" />
                <div className="security-list__main">
                  <strong>{deviceLabel(session)}</strong>
                  <span className="settings-page__note">
                    Last used {ago(session.last_used_at)} · created {ago(session.created_at)}
                  </span>
                </div>
                <Button size="sm" title="Sign out this session" onClick={() => setEnding(session)}>
                  Sign out
                </Button>
              </li>
            );
          })}
        </ul>
      )}
      <Dialog
        open={ending !== null}
        onOpenChange={(open) => !open && setEnding(null)}
        title="Sign out this device?"
        description={ending ? `This will end the "${deviceLabel(ending)}" session on the next refresh.` : undefined}
        size="sm"
        footer={
          <>
            <Button onClick={() => setEnding(null)}>Cancel</Button>
            <Button tone="danger" loading={busy} onClick={() => void signOut()}>
              Sign out
            </Button>
          </>
        }
      />
    </Card>
  );
}
