import * as decoding from 'lib0/decoding';
import * as encoding from 'lib0/encoding';
import * as awarenessProtocol from 'y-protocols/awareness';
import * as syncProtocol from 'y-protocols/sync';
import type * as Y from 'yjs';
import { SERVER_ORIGIN } from '../../core/config';
import { markOpenPhase } from './open-phases';
import { ReconnectGuard } from './reconnect-guard';

const MESSAGE_SYNC = 0;
const MESSAGE_AWARENESS = 1;
const RECONNECT_BASE_MS = 500;
const RECONNECT_MAX_MS = 5_000;
const UNHEARD: LiveConnectionEvents = { synced: () => undefined, closed: () => undefined, stopped: () => undefined };

/** The live socket's address: the server origin with "http" made "ws", "/v1/documents/{id}" and the room "sync". */
export function liveAddress(origin: string, documentId: string, ticket: string): string {
  const base = origin.replace(/^http/, 'ws').replace(/\/$/, '');
  return `${base}/v1/documents/${encodeURIComponent(documentId)}/sync?token=${encodeURIComponent(ticket)}`;
}

export interface LiveConnectionEvents {
  /** Connected and in step with the server's copy. */
  synced(): void;
  closed(): void;
  /** Reconnecting stopped, with the reason to show. */
  stopped(message: string): void;
}

export interface LiveConnectionOptions {
  documentId: string;
  doc: Y.Doc;
  /** A fresh single-use ticket for each connection attempt. */
  ticket(): Promise<string>;
  origin?: string;
  createSocket?: (url: string) => WebSocket;
}

/**
 * Keeps a shared document in step with the server over a WebSocket using the Yjs synchronisation and awareness
 * protocols, reconnecting with back-off unless the guard says stop. It may connect before anyone listens (a
 * document opened by its address starts syncing as the editor's module loads); a listener is told the state
 * it comes in on.
 */
export class LiveConnection {
  readonly awareness: awarenessProtocol.Awareness;
  private socket: WebSocket | null = null;
  private readonly guard = new ReconnectGuard();
  private retryTimer: ReturnType<typeof setTimeout> | null = null;
  private attempts = 0;
  private destroyed = false;
  private stoppedReason: string | null = null;
  /** Whether the first exchange on the current socket finished. */
  private inStep = false;
  private events = UNHEARD;

  constructor(private readonly options: LiveConnectionOptions) {
    this.awareness = new awarenessProtocol.Awareness(options.doc);
    options.doc.on('update', this.sendUpdate);
    this.awareness.on('update', this.sendAwareness);
  }

  /** The shared document this connection keeps in step. */
  get doc(): Y.Doc {
    return this.options.doc;
  }

  get isOpen(): boolean {
    return this.socket?.readyState === WebSocket.OPEN;
  }

  get buffered(): number {
    return this.socket?.bufferedAmount ?? 0;
  }

  get stopped(): string | null {
    return this.stoppedReason;
  }

  /** Whether the connection is open and in step with the server's copy. */
  get synced(): boolean {
    return this.inStep && this.isOpen;
  }

  /** Sends the connection's events to `events` from now on, first telling it where things stand. */
  listen(events: LiveConnectionEvents): void {
    this.events = events;
    if (this.stoppedReason !== null) events.stopped(this.stoppedReason);
    else if (this.synced) events.synced();
  }

  /** Connects (or connects again after a stop, clearing its message). */
  connect(): void {
    this.stoppedReason = null;
    this.guard.reset();
    void this.open();
  }

  destroy(): void {
    this.destroyed = true;
    this.events = UNHEARD;
    if (this.retryTimer !== null) clearTimeout(this.retryTimer);
    awarenessProtocol.removeAwarenessStates(this.awareness, [this.options.doc.clientID], 'local');
    this.options.doc.off('update', this.sendUpdate);
    this.awareness.off('update', this.sendAwareness);
    this.socket?.close();
    this.awareness.destroy();
  }

  private async open(): Promise<void> {
    if (this.destroyed) return;
    let ticket: string;
    try {
      ticket = await this.options.ticket();
    } catch {
      this.afterClose(1006, '');
      return;
    }
    if (this.destroyed) return;
    const url = liveAddress(this.options.origin ?? SERVER_ORIGIN, this.options.documentId, ticket);
    const socket = this.options.createSocket ? this.options.createSocket(url) : new WebSocket(url);
    socket.binaryType = 'arraybuffer';
    this.socket = socket;
    socket.onopen = () => {
      markOpenPhase('socket-open');
      const step1 = encoding.createEncoder();
      encoding.writeVarUint(step1, MESSAGE_SYNC);
      syncProtocol.writeSyncStep1(step1, this.options.doc);
      socket.send(encoding.toUint8Array(step1));
      if (this.awareness.getLocalState() !== null) this.sendAwareness({ added: [this.options.doc.clientID], updated: [], removed: [] }, null);
    };
    socket.onmessage = (event: MessageEvent<ArrayBuffer>) => this.receive(socket, new Uint8Array(event.data));
    socket.onclose = (event) => {
      if (this.socket !== socket) return;
      this.socket = null;
      this.inStep = false;
      // Everyone else's presence is unknown until we are back.
      const others = [...this.awareness.getStates().keys()].filter((id) => id !== this.options.doc.clientID);
      awarenessProtocol.removeAwarenessStates(this.awareness, others, this);
      this.events.closed();
      this.afterClose(event.code, event.reason);
    };
  }

  private receive(socket: WebSocket, data: Uint8Array): void {
    const decoder = decoding.createDecoder(data);
    const kind = decoding.readVarUint(decoder);
    if (kind === MESSAGE_SYNC) {
      const reply = encoding.createEncoder();
      encoding.writeVarUint(reply, MESSAGE_SYNC);
      const step = syncProtocol.readSyncMessage(decoder, reply, this.options.doc, this);
      if (encoding.length(reply) > 1) socket.send(encoding.toUint8Array(reply));
      if (step === syncProtocol.messageYjsSyncStep2) {
        this.attempts = 0;
        this.guard.opened();
        this.inStep = true;
        markOpenPhase('synced');
        this.events.synced();
      }
    } else if (kind === MESSAGE_AWARENESS) {
      awarenessProtocol.applyAwarenessUpdate(this.awareness, decoding.readVarUint8Array(decoder), this);
    }
  }

  private afterClose(code: number, reason: string): void {
    if (this.destroyed) return;
    const stop = this.guard.closed(code, reason, Date.now());
    if (stop !== null) {
      this.stoppedReason = stop;
      this.events.stopped(stop);
      return;
    }
    this.attempts += 1;
    const delay = Math.min(RECONNECT_MAX_MS, RECONNECT_BASE_MS * 2 ** (this.attempts - 1));
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      void this.open();
    }, delay);
  }

  private readonly sendUpdate = (update: Uint8Array, origin: unknown) => {
    if (origin === this || !this.isOpen) return;
    const message = encoding.createEncoder();
    encoding.writeVarUint(message, MESSAGE_SYNC);
    syncProtocol.writeUpdate(message, update);
    this.socket!.send(encoding.toUint8Array(message));
  };

  private readonly sendAwareness = ({ added, updated, removed }: { added: number[]; updated: number[]; removed: number[] }, origin: unknown) => {
    if (origin === this || !this.isOpen) return;
    const message = encoding.createEncoder();
    encoding.writeVarUint(message, MESSAGE_AWARENESS);
    encoding.writeVarUint8Array(message, awarenessProtocol.encodeAwarenessUpdate(this.awareness, [...added, ...updated, ...removed]));
    this.socket!.send(encoding.toUint8Array(message));
  };
}
