import { useEffect, useMemo, useState } from 'react';
import * as Y from 'yjs';
import { documentsApi } from './documents-api';
import { claimEarlyConnection, earlyDocument } from './early-open';
import { LiveConnection } from './live-connection';
import { LiveSaveState, LiveSaveStore } from './live-save-state';
import { colourForName } from './peer-colour';

export interface Peer {
  clientId: number;
  name: string;
  color: string;
}

export interface LiveDocument {
  doc: Y.Doc;
  /** Null until the connection is set up. */
  connection: LiveConnection | null;
  /** The save state, for the indicator to subscribe to and for reads at the moment they are needed. */
  save: LiveSaveStore;
  /** Why reconnecting stopped, or null. */
  stopped: string | null;
  /** When the connection was last lost, or null while connected. */
  offlineSince: number | null;
  /** True once the first synchronisation with the server finished. */
  synced: boolean;
  peers: Peer[];
  reconnect(): void;
}

const samePeers = (a: Peer[], b: Peer[]) =>
  a.length === b.length && a.every((peer, index) => peer.clientId === b[index]!.clientId && peer.name === b[index]!.name && peer.color === b[index]!.color);

function peersOf(connection: LiveConnection, ownId: number): Peer[] {
  const peers: Peer[] = [];
  connection.awareness.getStates().forEach((state, clientId) => {
    const user = (state as { user?: { name?: string; color?: string } }).user;
    if (clientId === ownId || !user?.name) return;
    peers.push({ clientId, name: user.name, color: user.color || colourForName(user.name) });
  });
  return peers;
}

/**
 * One live editing session of a document: a fresh shared document per `generation`, kept in sync over the
 * live connection while `enabled`, with the save state, the presence of others and the connection's troubles.
 * The connection and the first-sync flag are those of the current shared document only: a new generation
 * starts with neither, before its effect has run. A document opened by its address starts from the shared
 * document and connection opened early, which may be in step already.
 */
export function useLiveDocument(documentId: string, generation: number, enabled: boolean, user: { name: string; color: string }): LiveDocument {
  // Only a live page edits the early shared document: one read from the stored text must not also sync.
  const doc = useMemo(() => (enabled ? earlyDocument(documentId) : null) ?? new Y.Doc(), [documentId, generation]); // eslint-disable-line react-hooks/exhaustive-deps
  const [liveConnection, setConnection] = useState<LiveConnection | null>(null);
  const connection = liveConnection?.doc === doc ? liveConnection : null;
  const save = useMemo(() => new LiveSaveStore(), [doc]);
  const [stopped, setStopped] = useState<string | null>(null);
  const [offlineSince, setOfflineSince] = useState<number | null>(() => Date.now());
  const [syncedDoc, setSyncedDoc] = useState<Y.Doc | null>(null);
  const [peers, setPeers] = useState<Peer[]>([]);

  useEffect(() => {
    const early = enabled ? claimEarlyConnection(doc) : null;
    const live = early ?? new LiveConnection({ documentId, doc, ticket: () => documentsApi.syncTicket(documentId) });
    const saveState = new LiveSaveState({ isOpen: () => live.isOpen, buffered: () => live.buffered }, (state) => save.set(state));
    const onUpdate = (_update: Uint8Array, origin: unknown) => {
      // Changes from the server are not ours to save; everything else was typed here.
      if (origin !== live) saveState.localChange();
    };
    // Only others' presence is shown: our own caret moving (each keystroke) changes nothing on the page.
    const onPresence = ({ added, updated, removed }: { added: number[]; updated: number[]; removed: number[] }) => {
      if ([...added, ...updated, ...removed].every((clientId) => clientId === doc.clientID)) return;
      const next = peersOf(live, doc.clientID);
      setPeers((current) => (samePeers(current, next) ? current : next));
    };
    doc.on('update', onUpdate);
    live.awareness.on('change', onPresence);
    setConnection(live);
    setSyncedDoc(null);
    live.listen({
      synced: () => {
        setSyncedDoc(doc);
        setOfflineSince(null);
        setStopped(null);
        saveState.connected();
      },
      closed: () => {
        setOfflineSince((current) => current ?? Date.now());
        saveState.disconnected();
      },
      stopped: setStopped,
    });
    if (enabled && !early) live.connect();
    return () => {
      doc.off('update', onUpdate);
      live.awareness.off('change', onPresence);
      saveState.stop();
      live.destroy();
    };
  }, [doc, documentId, enabled, save]);

  useEffect(() => {
    connection?.awareness.setLocalStateField('user', user);
  }, [connection, user]);

  return {
    doc,
    connection,
    save,
    stopped,
    offlineSince,
    synced: syncedDoc === doc,
    peers,
    reconnect: () => {
      setStopped(null);
      connection?.connect();
    },
  };
}
