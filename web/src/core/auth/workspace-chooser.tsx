// Lets an account that belongs to several workspaces pick the one to sign in to.
import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { useAuth } from './auth-provider';
import { useLoginLanguage } from './login/login-language';
import { loginTexts } from './login/login-texts';
import { SecondFactorForm } from './login/second-factor-form';
import type { WorkspaceEntry } from './sign-in-answer';

export function WorkspaceChooser({ selectionToken, workspaces }: { selectionToken: string; workspaces: WorkspaceEntry[] }) {
  const { selectWorkspace } = useAuth();
  const navigate = useNavigate();
  const [choosing, setChoosing] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  const [mfaToken, setMfaToken] = useState<string | null>(null);
  const [language] = useLoginLanguage();
  const t = useMemo(() => loginTexts(language), [language]);

  const choose = async (workspaceId: string) => {
    setChoosing(workspaceId);
    setFailed(false);
    try {
      const result = await selectWorkspace(selectionToken, workspaceId);
      if (result.type === 'second_factor') setMfaToken(result.mfaToken);
      else navigate('/', { replace: true });
    } catch {
      setFailed(true);
      setChoosing(null);
    }
  };

  if (mfaToken) return <SecondFactorForm t={t} mfaToken={mfaToken} onSignedIn={() => navigate('/', { replace: true })} />;

  return (
    <>
      <h1>Choose a workspace</h1>
      <p className="auth-muted">You have access to multiple workspaces. Pick one to continue.</p>
      {failed && (
        <p className="auth-error" role="alert">
          Failed to select workspace. Please try again.
        </p>
      )}
      {workspaces.map((workspace) => (
        <button
          key={workspace.workspace_id}
          type="button"
          className="auth-button-secondary"
          style={{ justifyContent: 'space-between' }}
          disabled={choosing !== null}
          onClick={() => void choose(workspace.workspace_id)}
        >
          {choosing === workspace.workspace_id ? (
            'Loading...'
          ) : (
            <>
              <span>{workspace.name}</span>
              <span className="auth-muted">{workspace.role}</span>
            </>
          )}
        </button>
      ))}
    </>
  );
}
