import * as decoding from 'lib0/decoding';
import * as encoding from 'lib0/encoding';
import WebSocket from 'ws';
import * as awarenessProtocol from 'y-protocols/awareness';
import * as syncProtocol from 'y-protocols/sync';
import * as Y from 'yjs';

/**
 * A real editor's side of the live protocol for tests and the benchmark: a Yjs document kept in sync over the
 * socket with the y-protocols sync and awareness messages.
 */
export class LiveTestClient {
  readonly doc = new Y.Doc();
  readonly awareness = new awarenessProtocol.Awareness(this.doc);
  readonly socket: WebSocket;
  closed: { code: number; reason: string } | null = null;
  synced = false;
  private readonly listeners = new Set<() => void>();

  constructor(url: string) {
    this.socket = new WebSocket(url);
    this.socket.binaryType = 'nodebuffer';
    this.socket.on('open', () => {
      const step1 = encoding.createEncoder();
      encoding.writeVarUint(step1, 0);
      syncProtocol.writeSyncStep1(step1, this.doc);
      this.socket.send(encoding.toUint8Array(step1));
    });
    this.socket.on('message', (data: Buffer) => {
      const decoder = decoding.createDecoder(new Uint8Array(data));
      const kind = decoding.readVarUint(decoder);
      if (kind === 0) {
        const reply = encoding.createEncoder();
        encoding.writeVarUint(reply, 0);
        const step = syncProtocol.readSyncMessage(decoder, reply, this.doc, this);
        if (step === syncProtocol.messageYjsSyncStep2) this.synced = true;
        if (encoding.length(reply) > 1) this.socket.send(encoding.toUint8Array(reply));
      } else if (kind === 1) {
        awarenessProtocol.applyAwarenessUpdate(this.awareness, decoding.readVarUint8Array(decoder), this);
      }
      this.notify();
    });
    this.socket.on('close', (code, reason) => {
      this.closed = { code, reason: reason.toString() };
      this.notify();
    });
    this.doc.on('update', (update: Uint8Array, origin: unknown) => {
      if (origin === this || this.socket.readyState !== WebSocket.OPEN) return;
      const message = encoding.createEncoder();
      encoding.writeVarUint(message, 0);
      syncProtocol.writeUpdate(message, update);
      this.socket.send(encoding.toUint8Array(message));
    });
    this.awareness.on('update', ({ added, updated, removed }: { added: number[]; updated: number[]; removed: number[] }, origin: unknown) => {
      if (origin === this || this.socket.readyState !== WebSocket.OPEN) return;
      const message = encoding.createEncoder();
      encoding.writeVarUint(message, 1);
      encoding.writeVarUint8Array(message, awarenessProtocol.encodeAwarenessUpdate(this.awareness, [...added, ...updated, ...removed]));
      this.socket.send(encoding.toUint8Array(message));
    });
  }

  private notify(): void {
    for (const listener of this.listeners) listener();
  }

  /** Resolves once the condition holds, checked after every message; rejects after the timeout. */
  until(condition: () => boolean, timeoutMs = 10_000): Promise<void> {
    if (condition()) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners.delete(check);
        reject(new Error('condition not met in time'));
      }, timeoutMs);
      const check = () => {
        if (!condition()) return;
        clearTimeout(timer);
        this.listeners.delete(check);
        resolve();
      };
      this.listeners.add(check);
    });
  }

  /** Resolves when every message sent so far has left the socket. */
  async drained(): Promise<void> {
    while (this.socket.bufferedAmount > 0) await new Promise((resolve) => setTimeout(resolve, 5));
  }

  /** The text of the shared fragment's first paragraph, where these tests type. */
  text(): string {
    const paragraph = this.doc.getXmlFragment('default').get(0);
    return paragraph instanceof Y.XmlElement && paragraph.get(0) instanceof Y.XmlText ? (paragraph.get(0) as Y.XmlText).toString() : '';
  }

  /** Types at the end of the first paragraph, creating it when the document is empty. */
  type(text: string): void {
    this.doc.transact(() => {
      const fragment = this.doc.getXmlFragment('default');
      if (fragment.length === 0) {
        const paragraph = new Y.XmlElement('paragraph');
        fragment.insert(0, [paragraph]);
        paragraph.insert(0, [new Y.XmlText()]);
      }
      const line = (fragment.get(0) as Y.XmlElement).get(0) as Y.XmlText;
      line.insert(line.length, text);
    });
  }

  close(): void {
    this.awareness.destroy();
    this.socket.close();
  }
}
