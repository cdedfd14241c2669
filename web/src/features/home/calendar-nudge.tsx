import { useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { Button, IconButton } from '../../core/ui/button';
import { CalendarDays, X } from '../../core/ui/icons';
import { loadConnectorStates } from '../settings-connectors/connector-sources';
import { connectSource, linkProviderAccount, OAUTH_PENDING_KEY } from '../settings-connectors/connectors-api';
import { NUDGE_HINT, nudgeTarget, recentlyDismissed } from './calendar-nudge-target';

const messageOf = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

function readSession(key: string): string | null {
  try {
    return sessionStorage.getItem(key);
  } catch {
    return null;
  }
}

/**
 * Above the strip: offers to connect the calendar of the user's sign-in provider while it is available but not
 * connected. It finishes a provider round trip that started here, and stays away for 7 days once dismissed.
 */
export function CalendarNudge() {
  const { user, refreshUser } = useAuth();
  const target = nudgeTarget(user?.oauth_providers);
  const quiet = recentlyDismissed(user?.dismissed_hints, Date.now());
  const [shown, setShown] = useState(false);
  const [busy, setBusy] = useState(false);
  const checked = useRef(false);

  useEffect(() => {
    if (!target || !user || checked.current) return;
    checked.current = true;
    if (readSession(OAUTH_PENDING_KEY) === target.connector) {
      sessionStorage.removeItem(OAUTH_PENDING_KEY);
      connectSource(target.connector).then(
        (reply) => {
          if (reply.data?.needs_oauth) {
            toast.error(`${target.label} didn't grant the permissions Zobrin needs — try connecting again.`);
            setShown(!quiet);
          } else toast.success(`${target.label} connected — your events will appear shortly`);
        },
        (error: unknown) => {
          toast.error(messageOf(error, `Failed to connect ${target.label}`));
          setShown(!quiet);
        },
      );
      return;
    }
    if (quiet) return;
    loadConnectorStates().then(
      (connectors) => {
        const state = connectors.find((connector) => connector.source_type === target.connector);
        setShown(Boolean(state?.configured) && !state?.connected);
      },
      () => undefined,
    );
  }, [target, user, quiet]);

  if (!target || !shown) return null;

  const start = async () => {
    setBusy(true);
    try {
      const reply = await connectSource(target.connector);
      if (reply.data?.needs_oauth) {
        sessionStorage.setItem(OAUTH_PENDING_KEY, target.connector);
        await linkProviderAccount(target.provider, '/');
        return;
      }
      toast.success(`${target.label} connected — your events will appear shortly`);
      setShown(false);
    } catch (error) {
      toast.error(messageOf(error, `Failed to connect ${target.label}`));
    } finally {
      setBusy(false);
    }
  };

  const dismiss = () => {
    setShown(false);
    apiClient.post(`/me/hints/${NUDGE_HINT}/dismiss`, {}, { silent: true }).then(() => refreshUser(), () => undefined);
  };

  return (
    <div className="calendar-nudge" role="note">
      <CalendarDays size={16} aria-hidden="true" />
      <span>
        <strong>See your meetings alongside your work.</strong> Connect {target.label} to pull events into your day.
      </span>
      <Button size="sm" tone="primary" loading={busy} onClick={() => void start()}>
        {busy ? 'Connecting…' : 'Connect'}
      </Button>
      <IconButton size="sm" icon={X} label="Dismiss calendar suggestion" onClick={dismiss} />
    </div>
  );
}
