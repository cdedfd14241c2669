/** The wizard's steps, its draft in local storage and the small rules around them. */

export type StepId = 'intent' | 'entity' | 'google_calendar' | 'github' | 'connect_any';
export type Intent = 'personal' | 'team' | 'freelance';
export type Persona = 'software' | 'product' | 'legal' | 'client_services' | 'sales' | 'marketing' | 'other';

export const DRAFT_KEY = 'zobrin_onboarding_draft';
export const RESUME_STEP_KEY = 'zobrin_onboarding_resume_step';
export const AUTH_PROVIDER_KEY = 'zobrin_auth_provider';
export const SIGNUP_PLAN_KEY = 'zobrin_signup_plan';
/** Invitee addresses are personal data: a draft left alone longer than this forgets them. */
export const INVITEES_TTL_MS = 24 * 60 * 60 * 1000;

export interface Draft {
  stepId?: StepId;
  intent?: Intent;
  persona?: Persona;
  name?: string;
  goalTitle?: string;
  projectName?: string;
  clientName?: string;
  inviteEmails?: string;
  /** When the draft was last written; the invitee addresses expire with it. */
  savedAt?: number;
}

/** intent, entity, then the connect step chosen by the sign-in provider. */
export function stepsFor(provider: string | null): StepId[] {
  const connect: StepId = provider === 'google' ? 'google_calendar' : provider === 'github' ? 'github' : 'connect_any';
  return ['intent', 'entity', connect];
}

export const INTENTS: { id: Intent; title: string; text: string }[] = [
  { id: 'personal', title: 'Personal', text: 'Track your own work, set goals, understand your time' },
  { id: 'team', title: 'Team', text: 'Collaborate with your team, track projects together' },
  { id: 'freelance', title: 'Freelance', text: 'Manage clients, track billable time, deliver projects' },
];

export const PERSONAS: { id: Persona; label: string; placeholder?: string }[] = [
  { id: 'software', label: 'Software' },
  { id: 'product', label: 'Product / PM', placeholder: 'e.g., Ship the Q3 roadmap' },
  { id: 'legal', label: 'Legal', placeholder: 'e.g., File the appeal brief by March 15' },
  { id: 'client_services', label: 'Client services', placeholder: 'e.g., Land two new retainer clients' },
  { id: 'sales', label: 'Sales', placeholder: 'e.g., Close $40k this quarter' },
  { id: 'marketing', label: 'Marketing', placeholder: 'e.g., Launch the fall campaign' },
  { id: 'other', label: 'Something else' },
];

export function goalPlaceholder(persona: Persona | undefined): string {
  return PERSONAS.find((entry) => entry.id === persona)?.placeholder ?? 'e.g., Ship the new landing page';
}

/** The team-visibility choice is offered to teams and to people whose work is confidential. */
export function showsVisibilityChoice(intent: Intent | undefined, persona: Persona | undefined): boolean {
  return intent === 'team' || persona === 'legal' || persona === 'client_services';
}

/** Addresses split at commas and line breaks, trimmed, empty ones dropped. */
export function parseInviteEmails(text: string): string[] {
  return text.split(/[,\n]/).map((part) => part.trim()).filter(Boolean);
}

export function readDraft(storage: Storage, now: number): Draft {
  try {
    const parsed = JSON.parse(storage.getItem(DRAFT_KEY) ?? '{}') as Draft;
    if (typeof parsed !== 'object' || parsed === null) return {};
    if (parsed.inviteEmails && (parsed.savedAt === undefined || now - parsed.savedAt > INVITEES_TTL_MS)) {
      const { inviteEmails: _expired, ...rest } = parsed;
      return rest;
    }
    return parsed;
  } catch {
    return {};
  }
}

export function writeDraft(storage: Storage, draft: Draft, now: number): void {
  try {
    storage.setItem(DRAFT_KEY, JSON.stringify({ ...draft, savedAt: now }));
  } catch {
    // A draft that cannot be kept only costs retyping after a reload.
  }
}

export function clearDraft(storage: Storage): void {
  try {
    storage.removeItem(DRAFT_KEY);
  } catch {
    // Nothing to forget.
  }
}

/** The three plate notes a new workspace starts with, in order; the first gets an estimate. */
export const STARTER_GOAL = 'Learn Zobrin';
export const STARTER_NOTES = [
  'Start your first session — type what you\u2019re doing right now',
  'Connect your calendar or GitHub so your day fills itself',
  'Ask Zobrin: what will my first weekly insight show?',
];
export const FIRST_NOTE_WEIGHT_MIN = 25;
