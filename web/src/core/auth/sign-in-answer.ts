// Answers of the sign-in endpoints. They are flat (not under `data`) and come in two forms.

export interface WorkspaceEntry {
  workspace_id: string;
  name: string;
  role: string;
}

/** The account is signed in to one workspace. */
export interface TokenAnswer {
  access_token: string;
  refresh_token: string;
  actor_id: string;
  workspace_id: string;
  expires_in?: number;
}

/** The account belongs to several workspaces and the server wants the user to choose one. */
export interface WorkspaceSelectionAnswer {
  workspace_selection_token: string;
  workspaces: WorkspaceEntry[];
}

/** The first factor passed and two-factor is on: the authenticator (or a recovery) code comes next. */
export interface SecondFactorAnswer {
  mfa_required: true;
  mfa_token: string;
}

export type SignInAnswer = TokenAnswer | WorkspaceSelectionAnswer | SecondFactorAnswer;

export type LoginResult =
  | { type: 'ok' }
  | { type: 'select_workspace'; selectionToken: string; workspaces: WorkspaceEntry[] }
  | { type: 'second_factor'; mfaToken: string };

export function isWorkspaceSelection(answer: SignInAnswer): answer is WorkspaceSelectionAnswer {
  return typeof (answer as WorkspaceSelectionAnswer).workspace_selection_token === 'string';
}

export function isSecondFactor(answer: SignInAnswer): answer is SecondFactorAnswer {
  return (answer as SecondFactorAnswer).mfa_required === true && typeof (answer as SecondFactorAnswer).mfa_token === 'string';
}
