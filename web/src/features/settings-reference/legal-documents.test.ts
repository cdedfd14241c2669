import { describe, expect, it } from 'vitest';
import { LEGAL_DOCUMENTS, mailDomain, mailtoLink, reviewDate, siteUrl } from './legal-documents';

describe('legal and privacy links', () => {
  it.each([
    ['https://zobrin.app', 'zobrin.app'],
    ['https://www.zobrin.app/', 'zobrin.app'],
    ['http://localhost:8080', 'localhost'],
  ])('takes the mail domain of %s as %s', (site, domain) => {
    expect(mailDomain(site)).toBe(domain);
  });

  it.each([
    ['https://zobrin.app', '/privacy', 'https://zobrin.app/privacy'],
    ['https://zobrin.app/', '/terms', 'https://zobrin.app/terms'],
    ['https://example.com/zobrin//', '/dpa', 'https://example.com/zobrin/dpa'],
  ])('joins %s and %s', (site, path, url) => {
    expect(siteUrl(path, site)).toBe(url);
  });

  it('encodes subject and body so they cannot add recipients or headers', () => {
    const link = mailtoLink('privacy@zobrin.app', 'Data export request', 'Account: a@b.c&cc=evil@x.y\nbcc: z@z.z');
    expect(link.startsWith('mailto:privacy@zobrin.app?subject=Data%20export%20request&body=')).toBe(true);
    const query = new URLSearchParams(link.split('?')[1]);
    expect([...query.keys()]).toEqual(['subject', 'body']);
    expect(query.get('body')).toBe('Account: a@b.c&cc=evil@x.y\nbcc: z@z.z');
  });

  it('reads review dates as calendar days', () => {
    expect(reviewDate('2026-01-01')).toMatch(/2026/);
    expect(reviewDate('2026-01-01')).toMatch(/\b1\b/);
    for (const document of LEGAL_DOCUMENTS) expect(document.reviewed).toMatch(/^\d{4}-\d{2}-\d{2}$/);
  });
});
