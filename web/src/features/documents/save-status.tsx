import { useEffect, useState, useSyncExternalStore } from 'react';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Tooltip } from '../../core/ui/tooltip';
import { savedAge, savedTooltip } from './document-age';
import type { FallbackStatus } from './fallback-saver';
import type { LiveSaveStore } from './live-save-state';

const AGE_REFRESH_MS = 5_000;

/** The live indicator: "Offline", "Saving…" or "Saved " + the age, each with its tooltip. */
export function LiveStatus({ store }: { store: LiveSaveStore }) {
  const save = useSyncExternalStore(store.subscribe, store.snapshot);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), AGE_REFRESH_MS);
    return () => window.clearInterval(timer);
  }, []);
  const [label, tooltip, tone] =
    save.status === 'offline'
      ? ['Offline', 'Not connected to the realtime sync server. Your edits are kept locally and will sync automatically on reconnect.', 'warning' as const]
      : save.status === 'saving'
        ? ['Saving…', 'Broadcasting your latest edit to the server', 'neutral' as const]
        : [`Saved ${save.lastSavedAt === null ? 'just now' : savedAge(save.lastSavedAt, now)}`, savedTooltip(save.lastSavedAt), 'success' as const];
  return (
    <Tooltip content={tooltip}>
      <span tabIndex={0} className="document-status" data-status={save.status}>
        <Badge tone={tone}>{label}</Badge>
      </span>
    </Tooltip>
  );
}

/** The fallback save's status; after a conflict or failure it is the button that retries. */
export function FallbackStatusButton({ status, onRetry }: { status: FallbackStatus; onRetry(): void }) {
  if (status === 'conflict' || status === 'error') {
    const [label, tooltip] =
      status === 'conflict'
        ? ['Conflict — save anyway', 'This document was updated elsewhere. Retry saves the text in this editor over that version.']
        : ['Save failed — retry', 'Your last edit couldn’t be saved. Click to try again — your text is kept locally until it succeeds.'];
    return (
      <Tooltip content={tooltip}>
        <Button size="sm" tone="danger" onClick={onRetry}>
          {label}
        </Button>
      </Tooltip>
    );
  }
  const label = status === 'saving' ? 'Saving...' : status === 'unsaved' ? 'Unsaved' : 'Saved';
  return (
    <span className="document-status" data-status={status}>
      <Badge tone={status === 'saved' ? 'success' : 'neutral'}>{label}</Badge>
    </span>
  );
}
