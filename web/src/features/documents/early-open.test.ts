import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, type FakeServer } from '../../test/fake-fetch';
import { EARLY_OPEN_FRESH_MS, openEarlyFromAddress, takeEarlyDetails, takeEarlyTicket } from './early-open';

const DOCUMENT = 'doc_1';
let server: FakeServer;

beforeEach(() => {
  localStorage.setItem('zobrin_access_token', 'access-1');
  server = installFakeFetch()
    .on('GET', `/v1/documents/${DOCUMENT}`, { body: { data: { document_id: DOCUMENT, version: 4 } } })
    .on('POST', `/v1/documents/${DOCUMENT}/sync-ticket`, { body: { data: { ticket: 'ticket-1' } } });
});

describe('a document opened by its address', () => {
  it('reads the document without its tree and gets a live ticket, each taken up once', async () => {
    openEarlyFromAddress(`/w/acme/documents/${DOCUMENT}`);
    expect(server.requests.map((request) => `${request.method} ${request.path}`)).toEqual([
      `GET /v1/documents/${DOCUMENT}?content=false`,
      `POST /v1/documents/${DOCUMENT}/sync-ticket`,
    ]);
    expect(takeEarlyDetails('doc_other')).toBeNull();
    expect(await takeEarlyDetails(DOCUMENT)).toMatchObject({ version: 4 });
    expect(await takeEarlyTicket(DOCUMENT)).toBe('ticket-1');
    expect(takeEarlyDetails(DOCUMENT)).toBeNull();
    expect(takeEarlyTicket(DOCUMENT)).toBeNull();
  });

  it('is not taken up once it has waited too long', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      openEarlyFromAddress(`/w/acme/documents/${DOCUMENT}`);
      vi.setSystemTime(Date.now() + EARLY_OPEN_FRESH_MS);
      expect(takeEarlyDetails(DOCUMENT)).toBeNull();
      expect(takeEarlyTicket(DOCUMENT)).toBeNull();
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
