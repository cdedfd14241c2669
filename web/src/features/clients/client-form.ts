// A client's editable details as a form, and the changes a save sends.

export interface Client {
  client_id: string;
  name: string;
  contact_name: string | null;
  email: string | null;
  phone: string | null;
  website: string | null;
  address: string | null;
  description: string | null;
  notes: string | null;
  is_active: boolean;
  project_count: number;
  created_at: string;
  updated_at: string | null;
}

export const CLIENT_FIELDS = ['name', 'contact_name', 'email', 'phone', 'website', 'address', 'description', 'notes'] as const;
export type ClientField = (typeof CLIENT_FIELDS)[number];
export type ClientForm = Record<ClientField, string>;

/** The longest text the server keeps in each field. */
export const FIELD_LIMITS: Record<ClientField, number> = {
  name: 200, contact_name: 200, email: 320, phone: 50, website: 2048, address: 1000, description: 5000, notes: 20_000,
};

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function formOf(client: Client): ClientForm {
  return Object.fromEntries(CLIENT_FIELDS.map((field) => [field, client[field] ?? ''])) as ClientForm;
}

/**
 * The fields the form changed, trimmed, with a cleared field sent as null; or the problems to show beside
 * the fields. The server checks the same rules.
 */
export function clientChanges(client: Client, form: ClientForm): { changes: Partial<Record<ClientField, string | null>> } | { errors: Partial<Record<ClientField, string>> } {
  const errors: Partial<Record<ClientField, string>> = {};
  const changes: Partial<Record<ClientField, string | null>> = {};
  for (const field of CLIENT_FIELDS) {
    const value = form[field].trim();
    if (value.length > FIELD_LIMITS[field]) errors[field] = `At most ${FIELD_LIMITS[field].toLocaleString('en')} characters`;
    if (value !== (client[field] ?? '')) changes[field] = value === '' ? null : value;
  }
  if (form.name.trim() === '') errors.name = 'A client needs a name';
  if (form.email.trim() && !EMAIL.test(form.email.trim())) errors.email = 'Enter an address such as ana@example.com';
  return Object.keys(errors).length > 0 ? { errors } : { changes };
}

/** The address to open for a stored web site; only web addresses become links. */
export function websiteHref(website: string | null): string | null {
  if (!website) return null;
  return /^https?:\/\//i.test(website) ? website : null;
}
