import * as decoding from 'lib0/decoding';
import * as encoding from 'lib0/encoding';
import * as awarenessProtocol from 'y-protocols/awareness';
import * as syncProtocol from 'y-protocols/sync';
import * as Y from 'yjs';

/** Message kinds of the shared-document socket protocol. */
const MESSAGE_SYNC = 0;
const MESSAGE_AWARENESS = 1;
const MESSAGE_QUERY_AWARENESS = 3;

/** What a room needs of a connection. */
export interface PeerSocket {
  send(data: Uint8Array): void;
  close(code: number, reason: string): void;
}

/** Who made a change: a connected editor, or the server acting for a member (a fallback save, a restore). */
export interface EditOrigin {
  actorId: string | null;
}

interface Peer extends EditOrigin {
  socket: PeerSocket;
  /** The awareness client ids this connection has published, removed when it leaves. */
  clientIds: Set<number>;
}

/** Persists one update before it is passed on; throwing refuses it. */
export type PersistUpdate = (update: Uint8Array, origin: EditOrigin) => void;

const LOADING: EditOrigin = { actorId: null };

/**
 * One shared document and the editors connected to it: the document synchronisation and awareness protocols,
 * every accepted update persisted first and then sent to the other editors.
 */
export class DocumentRoom {
  readonly doc = new Y.Doc();
  readonly awareness = new awarenessProtocol.Awareness(this.doc);
  private readonly peers = new Map<PeerSocket, Peer>();

  constructor(stored: Uint8Array[], persist: PersistUpdate) {
    // The server publishes no presence of its own.
    this.awareness.setLocalState(null);
    this.doc.transact(() => {
      for (const update of stored) Y.applyUpdate(this.doc, update);
    }, LOADING);
    this.doc.on('update', (update: Uint8Array, origin: unknown) => {
      if (origin === LOADING) return;
      persist(update, origin as EditOrigin);
      const message = encoding.createEncoder();
      encoding.writeVarUint(message, MESSAGE_SYNC);
      syncProtocol.writeUpdate(message, update);
      this.broadcast(encoding.toUint8Array(message), origin);
    });
    this.awareness.on('update', ({ added, updated, removed }: AwarenessChange, origin: unknown) => {
      const changed = [...added, ...updated, ...removed];
      const peer = this.peers.get(origin as PeerSocket);
      if (peer) {
        for (const id of added) peer.clientIds.add(id);
        for (const id of removed) peer.clientIds.delete(id);
      }
      const message = encoding.createEncoder();
      encoding.writeVarUint(message, MESSAGE_AWARENESS);
      encoding.writeVarUint8Array(message, awarenessProtocol.encodeAwarenessUpdate(this.awareness, changed));
      this.broadcast(encoding.toUint8Array(message), null);
    });
  }

  get size(): number {
    return this.peers.size;
  }

  /** Adds an editor and opens the exchange: our state vector, then everyone's presence. */
  join(socket: PeerSocket, actorId: string): void {
    this.peers.set(socket, { socket, actorId, clientIds: new Set() });
    const step1 = encoding.createEncoder();
    encoding.writeVarUint(step1, MESSAGE_SYNC);
    syncProtocol.writeSyncStep1(step1, this.doc);
    socket.send(encoding.toUint8Array(step1));
    const states = this.awareness.getStates();
    if (states.size > 0) socket.send(this.awarenessMessage([...states.keys()]));
  }

  /** Handles one message from an editor; the reply, if any, goes back to that editor only. */
  receive(socket: PeerSocket, data: Uint8Array): void {
    const peer = this.peers.get(socket);
    if (!peer) return;
    const decoder = decoding.createDecoder(data);
    const kind = decoding.readVarUint(decoder);
    if (kind === MESSAGE_SYNC) {
      const reply = encoding.createEncoder();
      encoding.writeVarUint(reply, MESSAGE_SYNC);
      // Updates carry the peer as their origin: persisted under its actor and not echoed back to it.
      syncProtocol.readSyncMessage(decoder, reply, this.doc, peer);
      if (encoding.length(reply) > 1) socket.send(encoding.toUint8Array(reply));
    } else if (kind === MESSAGE_AWARENESS) {
      awarenessProtocol.applyAwarenessUpdate(this.awareness, decoding.readVarUint8Array(decoder), socket);
    } else if (kind === MESSAGE_QUERY_AWARENESS) {
      socket.send(this.awarenessMessage([...this.awareness.getStates().keys()]));
    }
  }

  /** Removes an editor and the presence it published. */
  leave(socket: PeerSocket): void {
    const peer = this.peers.get(socket);
    if (!peer) return;
    this.peers.delete(socket);
    awarenessProtocol.removeAwarenessStates(this.awareness, [...peer.clientIds], null);
  }

  /** Closes every connection, e.g. when the document is deleted. */
  closeAll(code: number, reason: string): void {
    for (const socket of [...this.peers.keys()]) {
      this.leave(socket);
      socket.close(code, reason);
    }
  }

  destroy(): void {
    this.awareness.destroy();
    this.doc.destroy();
  }

  private awarenessMessage(clientIds: number[]): Uint8Array {
    const message = encoding.createEncoder();
    encoding.writeVarUint(message, MESSAGE_AWARENESS);
    encoding.writeVarUint8Array(message, awarenessProtocol.encodeAwarenessUpdate(this.awareness, clientIds));
    return encoding.toUint8Array(message);
  }

  private broadcast(message: Uint8Array, except: unknown): void {
    for (const peer of this.peers.values()) {
      if (peer !== except) peer.socket.send(message);
    }
  }
}

interface AwarenessChange {
  added: number[];
  updated: number[];
  removed: number[];
}
