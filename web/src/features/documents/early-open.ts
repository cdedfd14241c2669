import { getAccessToken } from '../../core/api/token-store';
import { documentsApi, type DocumentDetails } from './documents-api';

const DOCUMENT_ADDRESS = /^\/w\/[^/]+\/documents\/([^/]+)\/?$/;
/** Left unused this long (the page went elsewhere first), they are not taken up: the text may have changed. */
export const EARLY_OPEN_FRESH_MS = 10_000;

interface EarlyOpen {
  documentId: string;
  startedAt: number;
  details: Promise<DocumentDetails> | null;
  ticket: Promise<string> | null;
}

let early: EarlyOpen | null = null;

const earlyFor = (documentId: string) => (early?.documentId === documentId && Date.now() - early.startedAt < EARLY_OPEN_FRESH_MS ? early : null);

/**
 * A document opened by its address (a link, a reload) starts its read and its live ticket as the editor's
 * module loads, rather than once the whole page has rendered; the page takes them up when it gets there.
 * Only a signed-in page does: without a sign-in there is nothing to read.
 */
export function openEarlyFromAddress(pathname: string): void {
  const documentId = DOCUMENT_ADDRESS.exec(pathname)?.[1];
  if (!documentId || !getAccessToken()) return;
  const id = decodeURIComponent(documentId);
  const silenced = <T>(promise: Promise<T>) => {
    promise.catch(() => undefined);
    return promise;
  };
  early = { documentId: id, startedAt: Date.now(), details: silenced(documentsApi.details(id)), ticket: silenced(documentsApi.syncTicket(id)) };
}

/** The early read of this document, once: a later read (a reload of the page's state) asks the server anew. */
export function takeEarlyDetails(documentId: string): Promise<DocumentDetails> | null {
  const open = earlyFor(documentId);
  const details = open?.details ?? null;
  if (open) open.details = null;
  return details;
}

/** The early live ticket of this document, once: tickets are single-use. */
export function takeEarlyTicket(documentId: string): Promise<string> | null {
  const open = earlyFor(documentId);
  const ticket = open?.ticket ?? null;
  if (open) open.ticket = null;
  return ticket;
}
