// Sign-up attribution: where a new account came from. Captured once from the landing address, and sent to the
// server once after a sign-in; a failed send is tried again at the next sign-in.
import { apiClient } from '../api/api-client';

const ATTRIBUTION_KEY = 'zobrin_attribution';
const ATTRIBUTION_SENT_KEY = 'zobrin_attribution_sent';
const MAX_FIELD_LENGTH = 200;

interface AttributionRecord {
  anonymous_id?: string;
  utm_source?: string;
  utm_medium?: string;
  utm_campaign?: string;
  utm_content?: string;
  utm_term?: string;
  referrer?: string;
  landing_page?: string;
  captured_at: string;
}

// Record field ← query parameter.
const FIELDS_FROM_QUERY: Array<[keyof AttributionRecord, string]> = [
  ['anonymous_id', 'ph_did'],
  ['utm_source', 'utm_source'],
  ['utm_medium', 'utm_medium'],
  ['utm_campaign', 'utm_campaign'],
  ['utm_content', 'utm_content'],
  ['utm_term', 'utm_term'],
  ['referrer', 'ph_ref'],
  ['landing_page', 'ph_landing'],
];

function cleaned(value: string | null): string | undefined {
  const text = value?.trim().slice(0, MAX_FIELD_LENGTH);
  return text ? text : undefined;
}

/** Runs at every page boot: stores the attribution found in the address, unless one is already stored. */
export function captureAttribution(search: string = window.location.search, referrer: string = document.referrer): void {
  if (localStorage.getItem(ATTRIBUTION_KEY) !== null) return;
  const query = new URLSearchParams(search);
  const record: Partial<AttributionRecord> = {};
  for (const [field, param] of FIELDS_FROM_QUERY) {
    const value = cleaned(query.get(param));
    if (value !== undefined) record[field] = value;
  }
  if (record.referrer === undefined && referrer) record.referrer = referrer;
  if (Object.keys(record).length === 0) return;
  localStorage.setItem(ATTRIBUTION_KEY, JSON.stringify({ ...record, captured_at: new Date().toISOString() }));
}

/** Runs after every sign-in: sends the stored record once, silently. */
export async function sendAttributionIfUnsent(): Promise<void> {
  if (localStorage.getItem(ATTRIBUTION_SENT_KEY) !== null) return;
  const stored = localStorage.getItem(ATTRIBUTION_KEY);
  if (stored === null) return;
  try {
    const { captured_at: _capturedAt, ...record } = JSON.parse(stored) as AttributionRecord;
    await apiClient.post('/auth/attribution', record, { silent: true });
    localStorage.setItem(ATTRIBUTION_SENT_KEY, '1');
  } catch {
    // Tried again at the next sign-in.
  }
}
