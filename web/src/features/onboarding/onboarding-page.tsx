import { useState } from 'react';
import { useNavigate } from 'react-router';
import { apiClient } from '../../core/api/api-client';
import { useWorkspace } from '../../core/auth/workspace-provider';
import { Button } from '../../core/ui/button';
import './onboarding-page.css';

/** The step whose completion ends the redirect of every workspace page to onboarding. */
const FINISHING_STEP = 'choose_intent';

/**
 * First cut of the first-run page: the guided set-up is still to come, but a new workspace must be able to get
 * past the onboarding redirect, so the page offers the set-up's own way out ("Just exploring — skip setup").
 */
export function OnboardingPage() {
  const { refreshWorkspace } = useWorkspace();
  const navigate = useNavigate();
  const [busy, setBusy] = useState(false);

  async function skipSetup() {
    setBusy(true);
    try {
      await apiClient.post(`/onboarding/steps/${FINISHING_STEP}/complete`);
      await refreshWorkspace();
      navigate('/', { replace: true });
    } catch {
      // The server client has already shown the failure; the page stays so the user can try again.
    } finally {
      setBusy(false);
    }
  }

  return (
    <main className="notice-card onboarding" aria-labelledby="onboarding-title">
      <h1 id="onboarding-title">Welcome to Zobrin</h1>
      <p data-placeholder="coming-soon">The guided set-up is coming soon.</p>
      <Button tone="primary" size="lg" onClick={() => void skipSetup()} loading={busy}>
        Just exploring — skip setup
      </Button>
    </main>
  );
}
