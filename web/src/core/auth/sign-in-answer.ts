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

export type SignInAnswer = TokenAnswer | WorkspaceSelectionAnswer;

export type LoginResult =
  | { type: 'ok' }
  | { type: 'select_workspace'; selectionToken: string; workspaces: WorkspaceEntry[] };

export function isWorkspaceSelection(answer: SignInAnswer): answer is WorkspaceSelectionAnswer {
  return typeof (answer as WorkspaceSelectionAnswer).workspace_selection_token === 'string';
}
