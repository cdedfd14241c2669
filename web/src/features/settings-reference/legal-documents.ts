import { PRODUCT_SITE } from '../../core/config';

/** A public policy page of the product web site, with the day it was last reviewed (YYYY-MM-DD). */
export interface LegalDocument {
  title: string;
  path: string;
  reviewed: string;
}

export const LEGAL_DOCUMENTS: readonly LegalDocument[] = [
  { title: 'Privacy Policy', path: '/privacy', reviewed: '2026-11-02' },
  { title: 'Terms of Service', path: '/terms', reviewed: '2026-11-02' },
  { title: 'Data Processing Addendum', path: '/dpa', reviewed: '2026-09-14' },
  { title: 'Sub-processors', path: '/subprocessors', reviewed: '2026-10-20' },
  { title: 'Security & Trust', path: '/security', reviewed: '2026-10-20' },
  { title: 'Cookies', path: '/cookies', reviewed: '2026-06-30' },
];

/** The mail domain of the product web site: its host without a leading "www.". */
export function mailDomain(site: string): string {
  return new URL(site).hostname.replace(/^www\./, '');
}

const domain = mailDomain(PRODUCT_SITE);

/** Where people write about privacy, security, legal matters and help. */
export const CONTACTS = {
  privacy: `privacy@${domain}`,
  security: `security@${domain}`,
  legal: `legal@${domain}`,
  support: `support@${domain}`,
} as const;

export const CONTACT_ROLES: ReadonlyArray<{ label: string; address: string; purpose: string }> = [
  { label: 'Privacy', address: CONTACTS.privacy, purpose: 'Data requests and questions about personal data' },
  { label: 'Security', address: CONTACTS.security, purpose: 'Report a vulnerability or a security concern' },
  { label: 'Legal', address: CONTACTS.legal, purpose: 'Contracts, the DPA and legal notices' },
  { label: 'Support', address: CONTACTS.support, purpose: 'Help with anything else' },
];

/** The address of a page of the product web site, whatever the configured site ends with. */
export function siteUrl(path: string, site: string = PRODUCT_SITE): string {
  return `${site.replace(/\/+$/, '')}${path}`;
}

/** A mail link with the subject and body encoded, so nothing in them can add headers or recipients. */
export function mailtoLink(address: string, subject: string, body?: string): string {
  const query = [`subject=${encodeURIComponent(subject)}`, ...(body ? [`body=${encodeURIComponent(body)}`] : [])].join('&');
  return `mailto:${address}?${query}`;
}

/** "2 Nov 2026" for "2026-11-02", read as a calendar day (no time-zone shift). */
export function reviewDate(day: string): string {
  const [year, month, date] = day.split('-').map(Number);
  return new Date(Date.UTC(year!, month! - 1, date!)).toLocaleDateString(undefined, { day: 'numeric', month: 'short', year: 'numeric', timeZone: 'UTC' });
}
