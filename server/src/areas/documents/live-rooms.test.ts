import * as encoding from 'lib0/encoding';
import { describe, expect, it } from 'vitest';
import * as syncProtocol from 'y-protocols/sync';
import * as Y from 'yjs';
import type { DocumentsRepository } from './documents-repository.js';
import type { EditLogRepository, StoredEditState } from './edit-log-repository.js';
import { LiveRooms } from './live-rooms.js';
import { replaceFragment } from './rich-text.js';

const DOCUMENT = 'doc_1';

const paragraph = (text: string) => ({ type: 'doc', content: [{ type: 'paragraph', content: [{ type: 'text', text }] }] });

function updateWriting(text: string, base?: Uint8Array): Uint8Array {
  const doc = new Y.Doc();
  if (base) Y.applyUpdate(doc, base);
  const before = Y.encodeStateVector(doc);
  replaceFragment(doc, paragraph(text), null);
  return Y.encodeStateAsUpdate(doc, before);
}

/** Rooms over an in-memory edit log, counting what is written back as the document's stored text. */
function roomsOver(stored: StoredEditState) {
  const derived: string[] = [];
  const documents = { saveDerived: (_id: string, _content: string, text: string) => derived.push(text) } as unknown as DocumentsRepository;
  let seq = stored.lastSeq;
  const editLog = {
    load: () => stored,
    append: () => ({ seq: (seq += 1), edits: 1 }),
    compact: () => undefined,
  } as unknown as EditLogRepository;
  return { rooms: new LiveRooms({ clock: { now: () => 0 }, documents, editLog }), derived };
}

const socket = { send: () => undefined, close: () => undefined };

function syncMessage(update: Uint8Array): Uint8Array {
  const message = encoding.createEncoder();
  encoding.writeVarUint(message, 0);
  syncProtocol.writeUpdate(message, update);
  return encoding.toUint8Array(message);
}

describe('the stored text when the last editor leaves', () => {
  const snapshot = Buffer.from(updateWriting('Stored words'));
  const cases: { name: string; stored: StoredEditState; typed: string | null; derived: string[] }[] = [
    { name: 'an editor who only read it leaves it as it was', stored: { snapshot, updates: [], lastSeq: 0 }, typed: null, derived: [] },
    { name: 'an editor who typed has it brought up to date', stored: { snapshot, updates: [], lastSeq: 0 }, typed: 'Typed words', derived: ['Typed words'] },
    {
      name: 'updates stored after the last compaction (a crash before they were derived) are derived',
      stored: { snapshot: null, updates: [Buffer.from(updateWriting('Saved before the crash'))], lastSeq: 7 },
      typed: null,
      derived: ['Saved before the crash'],
    },
  ];
  it.each(cases)('$name', ({ stored, typed, derived }) => {
    const { rooms, derived: written } = roomsOver(stored);
    rooms.join(DOCUMENT, socket, 'act_1');
    if (typed !== null) rooms.receive(DOCUMENT, socket, syncMessage(updateWriting(typed, stored.snapshot ?? undefined)));
    rooms.leave(DOCUMENT, socket);
    expect(written).toEqual(derived);
    expect(rooms.openCount).toBe(0);
  });

  it('reads of a document being edited derive once per change, not on every read', () => {
    const { rooms, derived } = roomsOver({ snapshot, updates: [], lastSeq: 0 });
    rooms.join(DOCUMENT, socket, 'act_1');
    rooms.flush(DOCUMENT);
    rooms.receive(DOCUMENT, socket, syncMessage(updateWriting('First change', snapshot)));
    rooms.flush(DOCUMENT);
    rooms.flush(DOCUMENT);
    expect(derived).toEqual(['First change']);
    rooms.leave(DOCUMENT, socket);
    expect(derived).toEqual(['First change']);
  });
});
