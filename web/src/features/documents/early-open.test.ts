import * as encoding from 'lib0/encoding';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as syncProtocol from 'y-protocols/sync';
import * as Y from 'yjs';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { claimEarlyConnection, EARLY_OPEN_FRESH_MS, earlyDocument, openEarlyFromAddress, takeEarlyDetails } from './early-open';

const DOCUMENT = 'doc_1';
let server: FakeServer;

/** A socket that records what is sent and is opened, answered and closed by the test. */
class FakeSocket {
  static readonly OPEN = 1;
  static opened: FakeSocket[] = [];
  readyState = 0;
  binaryType = 'blob';
  sent: Uint8Array[] = [];
  closed = false;
  onopen: (() => void) | null = null;
  onmessage: ((event: { data: ArrayBuffer }) => void) | null = null;
  onclose: ((event: { code: number; reason: string }) => void) | null = null;

  constructor(readonly url: string) {
    FakeSocket.opened.push(this);
  }

  send(data: Uint8Array): void {
    this.sent.push(data);
  }

  close(): void {
    this.closed = true;
  }

  open(): void {
    this.readyState = FakeSocket.OPEN;
    this.onopen?.();
  }

  /** The server's answer to the first exchange: everything it holds of the text. */
  answerWith(text: Y.Doc): void {
    const message = encoding.createEncoder();
    encoding.writeVarUint(message, 0);
    syncProtocol.writeSyncStep2(message, text);
    const bytes = encoding.toUint8Array(message);
    this.onmessage?.({ data: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer });
  }
}

const serverText = (words: string) => {
  const doc = new Y.Doc();
  const paragraph = new Y.XmlElement('paragraph');
  paragraph.insert(0, [new Y.XmlText(words)]);
  doc.getXmlFragment('default').insert(0, [paragraph]);
  return doc;
};

beforeEach(() => {
  localStorage.setItem('zobrin_access_token', 'access-1');
  FakeSocket.opened = [];
  vi.stubGlobal('WebSocket', FakeSocket);
  server = installFakeFetch()
    .on('GET', `/v1/documents/${DOCUMENT}`, { body: { data: { document_id: DOCUMENT, version: 4 } } })
    .on('POST', `/v1/documents/${DOCUMENT}/sync-ticket`, { body: { data: { ticket: 'ticket-1' } } });
});

afterEach(() => {
  // Whatever a test left unclaimed is closed, so the next one starts without it.
  const doc = earlyDocument(DOCUMENT);
  if (doc) claimEarlyConnection(doc)?.destroy();
  vi.unstubAllGlobals();
});

describe('a document opened by its address', () => {
  it('reads the document without its tree and connects with a live ticket, each taken up once', async () => {
    openEarlyFromAddress(`/w/acme/documents/${DOCUMENT}`);
    expect(server.requests.map((request) => `${request.method} ${request.path}`)).toEqual([
      `GET /v1/documents/${DOCUMENT}?content=false`,
      `POST /v1/documents/${DOCUMENT}/sync-ticket`,
    ]);
    await vi.waitFor(() => expect(FakeSocket.opened).toHaveLength(1));
    expect(FakeSocket.opened[0]!.url).toMatch(new RegExp(`/v1/documents/${DOCUMENT}/sync\\?token=ticket-1$`));

    expect(takeEarlyDetails('doc_other')).toBeNull();
    expect(await takeEarlyDetails(DOCUMENT)).toMatchObject({ version: 4 });
    expect(takeEarlyDetails(DOCUMENT)).toBeNull();
    expect(earlyDocument('doc_other')).toBeNull();
    const doc = earlyDocument(DOCUMENT)!;
    expect(claimEarlyConnection(new Y.Doc())).toBeNull();
    const live = claimEarlyConnection(doc);
    expect(live?.doc).toBe(doc);
    expect(claimEarlyConnection(doc)).toBeNull();
    live!.destroy();
  });

  it('syncs the text before the page listens, and tells the page it is in step when it does', async () => {
    openEarlyFromAddress(`/w/acme/documents/${DOCUMENT}`);
    await vi.waitFor(() => expect(FakeSocket.opened).toHaveLength(1));
    const socket = FakeSocket.opened[0]!;
    socket.open();
    socket.answerWith(serverText('the whole text'));

    const doc = earlyDocument(DOCUMENT)!;
    expect(doc.getXmlFragment('default').toString()).toContain('the whole text');
    const live = claimEarlyConnection(doc)!;
    const events = { synced: vi.fn(), closed: vi.fn(), stopped: vi.fn() };
    live.listen(events);
    expect(events.synced).toHaveBeenCalledTimes(1);
    expect(FakeSocket.opened).toHaveLength(1);
    live.destroy();
  });

  it('closes a connection the page has not claimed in time, and offers nothing after it', async () => {
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    try {
      openEarlyFromAddress(`/w/acme/documents/${DOCUMENT}`);
      await vi.waitFor(() => expect(FakeSocket.opened).toHaveLength(1));
      vi.advanceTimersByTime(EARLY_OPEN_FRESH_MS);
      expect(FakeSocket.opened[0]!.closed).toBe(true);
      expect(takeEarlyDetails(DOCUMENT)).toBeNull();
      expect(earlyDocument(DOCUMENT)).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['another page', '/w/acme/documents', 'access-1'],
    ['a document’s sub-address', `/w/acme/documents/${DOCUMENT}/history`, 'access-1'],
    ['a page without a sign-in', `/w/acme/documents/${DOCUMENT}`, null],
  ])('asks nothing on %s', (_case, pathname, token) => {
    if (token === null) localStorage.removeItem('zobrin_access_token');
    openEarlyFromAddress(pathname);
    expect(server.requests).toEqual([]);
  });
});
