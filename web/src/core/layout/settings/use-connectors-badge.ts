import { useEffect, useState } from 'react';
import { type ConnectorState, loadConnectorStates, SOURCES } from '../../../features/settings-connectors/connector-sources';

export type ConnectorsBadge =
  | { kind: 'sync-error'; source: string }
  | { kind: 'connected'; count: number; lastSync: Date | null };

/** The badge of the Connectors link from the connector states: a sync error wins over the connected count. */
export function connectorsBadge(connectors: ConnectorState[]): ConnectorsBadge | null {
  const connected = connectors.filter((connector) => connector.connected);
  const failing = connected.find((connector) => connector.sync_error);
  if (failing) return { kind: 'sync-error', source: SOURCES.find((source) => source.type === failing.source_type)?.label ?? failing.source_type };
  if (connected.length === 0) return null;
  const syncs = connected
    .map((connector) => (connector.last_sync_at ? new Date(connector.last_sync_at) : null))
    .filter((date): date is Date => date !== null && !Number.isNaN(date.getTime()));
  const lastSync = syncs.length ? new Date(Math.max(...syncs.map((date) => date.getTime()))) : null;
  return { kind: 'connected', count: connected.length, lastSync };
}

/** Loads the connector states silently once; a failed read shows no badge. */
export function useConnectorsBadge(): ConnectorsBadge | null {
  const [badge, setBadge] = useState<ConnectorsBadge | null>(null);
  useEffect(() => {
    let current = true;
    loadConnectorStates()
      .then((connectors) => {
        if (current) setBadge(connectorsBadge(connectors));
      })
      .catch(() => {});
    return () => {
      current = false;
    };
  }, []);
  return badge;
}
