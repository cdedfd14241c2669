// What saving the time editor sends: one session PATCH for title, goal and project, then one times PATCH.

/** A goal or project choice: a record, explicitly none, or not decided yet. */
export type LinkChoice = { kind: 'id'; id: string } | { kind: 'none' } | { kind: 'undecided' };

export interface EditorForm {
  intent: string;
  start: number;
  /** Null for a running session. */
  end: number | null;
  reason: string;
  /** Null when the session could not be fetched: the link is unknown and never sent. */
  goal: LinkChoice | null;
  project: LinkChoice | null;
}

export interface SavePlan {
  sessionPatch: Record<string, unknown> | null;
  timesPatch: Record<string, unknown> | null;
}

export function linkChoiceOf(id: string | null | undefined, selection: string | null | undefined): LinkChoice {
  if (id) return { kind: 'id', id };
  return selection === 'none' ? { kind: 'none' } : { kind: 'undecided' };
}

const sameChoice = (a: LinkChoice | null, b: LinkChoice | null) =>
  a?.kind === b?.kind && (a?.kind !== 'id' || a.id === (b as { id: string }).id);

function linkPatch(kind: 'goal' | 'project', choice: LinkChoice): Record<string, unknown> {
  if (choice.kind === 'id') return { [`${kind}_id`]: choice.id };
  if (choice.kind === 'none') return { [`${kind}_none`]: true };
  return { [`${kind}_id`]: null };
}

/** The requests a save makes; both null means nothing changed and the editor just closes. */
export function buildSavePlan(original: EditorForm, form: EditorForm, overlapping: boolean): SavePlan {
  const session: Record<string, unknown> = {};
  if (form.intent.trim() !== original.intent.trim()) session.intent_text = form.intent.trim();
  if (form.goal && original.goal && !sameChoice(form.goal, original.goal)) Object.assign(session, linkPatch('goal', form.goal));
  if (form.project && original.project && !sameChoice(form.project, original.project)) Object.assign(session, linkPatch('project', form.project));

  const times: Record<string, unknown> = {};
  if (form.start !== original.start) times.started_at = new Date(form.start).toISOString();
  if (original.end !== null && form.end !== null && form.end !== original.end) times.ended_at = new Date(form.end).toISOString();
  if (form.reason.trim() !== original.reason.trim()) times.edit_reason = form.reason.trim();
  if (Object.keys(times).length > 0 && overlapping) times.auto_trim_overlap = true;

  return {
    sessionPatch: Object.keys(session).length > 0 ? session : null,
    timesPatch: Object.keys(times).length > 0 ? times : null,
  };
}

/** The toast after a save. */
export function savedText(adjusted: number): string {
  return adjusted > 0 ? `Session updated · trimmed ${adjusted} adjacent` : 'Session updated';
}
