import * as Y from 'yjs';
import { type Clock, isoAt } from '../../infra/clock.js';
import { DocumentRoom, type EditOrigin, type PeerSocket } from './document-room.js';
import type { DocumentsRepository } from './documents-repository.js';
import type { EditLogRepository } from './edit-log-repository.js';
import { fragmentToContent, plainText, wordCount } from './rich-text.js';

/** How long after the last change the stored text, tree and word count are brought up to date. */
export const DERIVE_DELAY_MS = 1000;
/** Updates appended since the last compaction that make the room compact its log into one snapshot. */
export const COMPACT_AFTER_UPDATES = 500;

interface LiveRoom {
  documentId: string;
  room: DocumentRoom;
  lastSeq: number;
  appendedSinceCompaction: number;
  /** Whether the stored text, tree and word count may lag behind the shared document. */
  underived: boolean;
  deriveTimer: NodeJS.Timeout | null;
}

export interface LiveRoomsDeps {
  clock: Clock;
  documents: DocumentsRepository;
  editLog: EditLogRepository;
  /** Told after every persisted update with the edits made since the document's last version. */
  edited?: (documentId: string, editsSinceVersion: number) => void;
}

/**
 * The documents being edited: one room per document while anyone is connected (or the server edits it),
 * loaded from the stored snapshot and updates, compacted when it grows and when the last editor leaves.
 */
export class LiveRooms {
  private readonly rooms = new Map<string, LiveRoom>();

  constructor(private readonly deps: LiveRoomsDeps) {}

  get openCount(): number {
    return this.rooms.size;
  }

  private open(documentId: string): LiveRoom {
    const existing = this.rooms.get(documentId);
    if (existing) return existing;
    const stored = this.deps.editLog.load(documentId);
    // The stored text is derived before every compaction: only updates appended since (e.g. before a crash) can
    // be missing from it.
    const live: LiveRoom = {
      documentId,
      room: undefined as unknown as DocumentRoom,
      lastSeq: stored.lastSeq,
      appendedSinceCompaction: stored.updates.length,
      underived: stored.updates.length > 0,
      deriveTimer: null,
    };
    const updates = stored.snapshot ? [stored.snapshot, ...stored.updates] : stored.updates;
    live.room = new DocumentRoom(updates, (update, origin) => this.persist(live, update, origin));
    this.rooms.set(documentId, live);
    return live;
  }

  private persist(live: LiveRoom, update: Uint8Array, origin: EditOrigin): void {
    const { seq, edits } = this.deps.editLog.append(live.documentId, update, origin.actorId, isoAt(this.deps.clock.now()));
    live.lastSeq = seq;
    live.appendedSinceCompaction += 1;
    live.underived = true;
    if (live.appendedSinceCompaction >= COMPACT_AFTER_UPDATES) {
      this.derive(live);
      this.compact(live);
    } else if (!live.deriveTimer) {
      live.deriveTimer = setTimeout(() => {
        live.deriveTimer = null;
        this.derive(live);
      }, DERIVE_DELAY_MS);
      live.deriveTimer.unref();
    }
    this.deps.edited?.(live.documentId, edits);
  }

  private derive(live: LiveRoom): void {
    if (live.deriveTimer) {
      clearTimeout(live.deriveTimer);
      live.deriveTimer = null;
    }
    live.underived = false;
    const content = fragmentToContent(live.room.doc);
    const text = plainText(content);
    this.deps.documents.saveDerived(live.documentId, JSON.stringify(content), text, wordCount(text));
  }

  private compact(live: LiveRoom): void {
    if (live.appendedSinceCompaction === 0) return;
    this.deps.editLog.compact(live.documentId, Y.encodeStateAsUpdate(live.room.doc), live.lastSeq);
    live.appendedSinceCompaction = 0;
  }

  /** Derives the stored text only when the shared document changed since: a long document costs to read out. */
  private deriveIfChanged(live: LiveRoom): void {
    if (live.underived) this.derive(live);
  }

  private closeIfIdle(live: LiveRoom): void {
    if (live.room.size > 0) return;
    this.deriveIfChanged(live);
    this.compact(live);
    live.room.destroy();
    this.rooms.delete(live.documentId);
  }

  /** Connects an editor to the document's room. */
  join(documentId: string, socket: PeerSocket, actorId: string): void {
    this.open(documentId).room.join(socket, actorId);
  }

  receive(documentId: string, socket: PeerSocket, data: Uint8Array): void {
    this.rooms.get(documentId)?.room.receive(socket, data);
  }

  leave(documentId: string, socket: PeerSocket): void {
    const live = this.rooms.get(documentId);
    if (!live) return;
    live.room.leave(socket);
    this.closeIfIdle(live);
  }

  /** Changes the shared document on the server's side (a fallback save, a restore); editors receive it live. */
  edit(documentId: string, actorId: string, change: (doc: Y.Doc, origin: EditOrigin) => void): void {
    const live = this.open(documentId);
    try {
      change(live.room.doc, { actorId });
      this.derive(live);
    } finally {
      this.closeIfIdle(live);
    }
  }

  /** Brings the stored text of a document being edited up to date now, so a read sees the latest words. */
  flush(documentId: string): void {
    const live = this.rooms.get(documentId);
    if (live) this.deriveIfChanged(live);
  }

  /** The document's whole shared state, live or stored. */
  state(documentId: string): Uint8Array {
    const live = this.rooms.get(documentId);
    if (live) return Y.encodeStateAsUpdate(live.room.doc);
    const stored = this.deps.editLog.load(documentId);
    return Y.mergeUpdates(stored.snapshot ? [stored.snapshot, ...stored.updates] : stored.updates);
  }

  /** Ends editing of a deleted document. */
  close(documentId: string, code: number, reason: string): void {
    const live = this.rooms.get(documentId);
    if (!live) return;
    if (live.deriveTimer) clearTimeout(live.deriveTimer);
    live.room.closeAll(code, reason);
    live.room.destroy();
    this.rooms.delete(documentId);
  }

  /** On shutdown: every open room stores its text and compacts. */
  closeAllRooms(): void {
    for (const live of [...this.rooms.values()]) {
      this.deriveIfChanged(live);
      this.compact(live);
      live.room.closeAll(1001, 'Server shutting down');
      live.room.destroy();
      this.rooms.delete(live.documentId);
    }
  }
}
