import * as Y from 'yjs';
import { getAccessToken } from '../../core/api/token-store';
import { documentsApi, type DocumentDetails } from './documents-api';
import { LiveConnection } from './live-connection';

const DOCUMENT_ADDRESS = /^\/w\/[^/]+\/documents\/([^/]+)\/?$/;
/** Left unused this long (the page went elsewhere first), they are not taken up: the text may have changed. */
export const EARLY_OPEN_FRESH_MS = 10_000;

interface EarlyOpen {
  documentId: string;
  startedAt: number;
  details: Promise<DocumentDetails> | null;
  /** The live connection, syncing its shared document already, until the page claims it. */
  live: LiveConnection | null;
}

let early: EarlyOpen | null = null;

const earlyFor = (documentId: string) => (early?.documentId === documentId && Date.now() - early.startedAt < EARLY_OPEN_FRESH_MS ? early : null);

/**
 * A document opened by its address (a link, a reload) starts its read and its live sync as the editor's module
 * loads, rather than once the whole page has rendered; the page takes them up when it gets there. A connection
 * the page has not claimed in time is closed. Only a signed-in page does: without a sign-in there is nothing to
 * read.
 */
export function openEarlyFromAddress(pathname: string): void {
  const documentId = DOCUMENT_ADDRESS.exec(pathname)?.[1];
  if (!documentId || !getAccessToken()) return;
  const id = decodeURIComponent(documentId);
  const details = documentsApi.details(id);
  details.catch(() => undefined);
  const live = new LiveConnection({ documentId: id, doc: new Y.Doc(), ticket: () => documentsApi.syncTicket(id) });
  live.connect();
  const open: EarlyOpen = { documentId: id, startedAt: Date.now(), details, live };
  early = open;
  setTimeout(() => {
    open.live?.destroy();
    open.live = null;
  }, EARLY_OPEN_FRESH_MS);
}

/** The early read of this document, once: a later read (a reload of the page's state) asks the server anew. */
export function takeEarlyDetails(documentId: string): Promise<DocumentDetails> | null {
  const open = earlyFor(documentId);
  const details = open?.details ?? null;
  if (open) open.details = null;
  return details;
}

/** The shared document the early connection is syncing, if there is one for this document: the page edits it. */
export function earlyDocument(documentId: string): Y.Doc | null {
  return earlyFor(documentId)?.live?.doc ?? null;
}

/** The early connection of `doc`, once: from then on it is the caller's to listen to and to destroy. */
export function claimEarlyConnection(doc: Y.Doc): LiveConnection | null {
  const live = early?.live?.doc === doc ? early.live : null;
  if (live) early!.live = null;
  return live;
}
