import { useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { Button, IconButton } from '../../core/ui/button';
import { CalendarDays, X } from '../../core/ui/icons';
import { NUDGE_HINT, type NudgeTarget, nudgeTarget, recentlyDismissed } from './calendar-nudge-target';

const PENDING_KEY = 'zobrin_oauth_pending_connector';
const RETURN_KEY = 'zobrin_oauth_return_to';

interface ConnectorState {
  source_type: string;
  configured?: boolean;
  connected?: boolean;
}

const messageOf = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);

function readSession(key: string): string | null {
  try {
    return sessionStorage.getItem(key);
  } catch {
    return null;
  }
}

function connect(target: NudgeTarget) {
  return apiClient.post<{ data?: { needs_oauth?: boolean } }>(`/connectors/${target.connector}/connect`, {}, { silent: true });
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
    if (readSession(PENDING_KEY) === target.connector) {
      sessionStorage.removeItem(PENDING_KEY);
      connect(target).then(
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
    apiClient.get<{ connectors?: ConnectorState[] }>('/connectors', { silent: true }).then(
      (reply) => {
        const state = reply.connectors?.find((connector) => connector.source_type === target.connector);
        setShown(Boolean(state?.configured) && !state?.connected);
      },
      () => undefined,
    );
  }, [target, user, quiet]);

  if (!target || !shown) return null;

  const start = async () => {
    setBusy(true);
    try {
      const reply = await connect(target);
      if (reply.data?.needs_oauth) {
        sessionStorage.setItem(RETURN_KEY, '/');
        sessionStorage.setItem(PENDING_KEY, target.connector);
        const link = await apiClient.get<{ url?: string; data?: { url?: string } }>(`/auth/${target.provider}/link`, { silent: true });
        const url = link.url ?? link.data?.url;
        if (url) window.location.assign(url);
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
