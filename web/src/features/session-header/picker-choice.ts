// The project and goal pickers' three-way choice: a record, an explicit none, or not decided yet.

export type PickerKind = 'goal' | 'project';

export type PickerChoice = { kind: 'record'; id: string } | { kind: 'none' } | { kind: 'undecided' };

/** The PATCH body for a choice: the id, or null with the none flag saying whether "none" was meant. */
export function pickerPatch(kind: PickerKind, choice: PickerChoice): Record<string, string | boolean | null> {
  const idKey = kind === 'goal' ? 'goal_id' : 'project_id';
  const noneKey = kind === 'goal' ? 'goal_none' : 'project_none';
  if (choice.kind === 'record') return { [idKey]: choice.id };
  return { [idKey]: null, [noneKey]: choice.kind === 'none' };
}

/** How the chip reads: the chosen name, an explicit none, "suggesting…" while inferring, or unset. */
export type PickerChipState = { kind: 'named'; name: string; inferred: boolean } | { kind: 'none' } | { kind: 'suggesting' } | { kind: 'unset' };

export const INFERENCE_UNDERLINE_MS = 60_000;

/**
 * The chip of one side of the session. `selection` is the session's goal_selection/project_selection
 * ("none" for an explicit none); a value inferred in the last minute is shown as auto-picked.
 */
export function pickerChipState(
  name: string | null,
  selection: string | null | undefined,
  inferredAt: string | null | undefined,
  isInferring: boolean,
  now: number,
): PickerChipState {
  if (name) return { kind: 'named', name, inferred: Boolean(inferredAt) && now - Date.parse(inferredAt!) < INFERENCE_UNDERLINE_MS };
  if (selection === 'none') return { kind: 'none' };
  return isInferring ? { kind: 'suggesting' } : { kind: 'unset' };
}
