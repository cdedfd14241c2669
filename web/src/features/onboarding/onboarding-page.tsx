import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspace } from '../../core/auth/workspace-provider';
import { completeStep } from './onboarding-completion';
import { useConnectSources } from './use-connect-sources';
import { ConnectStep } from './connect-step';
import { EntityStep } from './entity-step';
import { IntentStep } from './intent-step';
import {
  AUTH_PROVIDER_KEY,
  type Draft,
  FIRST_NOTE_WEIGHT_MIN,
  RESUME_STEP_KEY,
  SIGNUP_PLAN_KEY,
  STARTER_GOAL,
  STARTER_NOTES,
  clearDraft,
  readDraft,
  stepsFor,
  writeDraft,
} from './onboarding-steps';
import './onboarding-page.css';

const readLocal = (key: string) => {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
};

function browserZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

/** Seeds a new workspace once per page life: the starter goal and three plate notes linked to it. */
async function seedWorkspace(timezone: string): Promise<void> {
  await apiClient.patch('/me', { timezone }, { silent: true }).catch(() => undefined);
  try {
    const goal = await apiClient.post<{ data: { goal_id: string } }>('/goals', { title: STARTER_GOAL }, { silent: true });
    for (const [index, title] of STARTER_NOTES.entries()) {
      const note = await apiClient.post<{ data: { plate_item_id: string } }>(
        '/plate',
        { entity_type: 'note', title, goal_id: goal.data.goal_id, override_limit: true },
        { silent: true },
      );
      if (index === 0) await apiClient.patch(`/plate/${note.data.plate_item_id}`, { weight_min: FIRST_NOTE_WEIGHT_MIN }, { silent: true });
    }
  } catch {
    // Seeding is a courtesy; a failure ends it quietly.
  }
}

/** The first-run wizard: who you are and how you'll use Zobrin, a first goal/project/client, and a data source. */
export function OnboardingPage() {
  const { user, refreshUser } = useAuth();
  const { refreshWorkspace } = useWorkspace();
  const navigate = useNavigate();
  const steps = stepsFor(readLocal(AUTH_PROVIDER_KEY));
  const [draft, setDraft] = useState<Draft>(() => readDraft(localStorage, Date.now()));
  const [stepId, setStepId] = useState(() => {
    const stored = draft.stepId;
    return stored && steps.includes(stored) ? stored : 'intent';
  });
  const [timezone, setTimezone] = useState(browserZone);
  const [visibility, setVisibility] = useState<'normal' | 'busy'>('normal');
  const [busy, setBusy] = useState(false);
  const setUpDone = useRef(false);
  const seeded = useRef(false);
  const nameFilled = useRef(false);
  const connect = useConnectSources(stepId);

  useEffect(() => writeDraft(localStorage, { ...draft, stepId }, Date.now()), [draft, stepId]);

  // Returning from the identity provider resumes on the calendar step and connects at once.
  useEffect(() => {
    let resume: string | null = null;
    try {
      resume = sessionStorage.getItem(RESUME_STEP_KEY);
      if (resume === 'google_calendar' || resume === 'connect_any') sessionStorage.removeItem(RESUME_STEP_KEY);
    } catch {
      resume = null;
    }
    if (resume === 'google_calendar' || resume === 'connect_any') {
      setStepId(resume);
      void connect.connectCalendar({ returning: true });
    }
    // Once, on opening.
  }, []);

  useEffect(() => {
    if (nameFilled.current || !user?.display_name) return;
    nameFilled.current = true;
    setDraft((current) => ({ ...current, name: current.name ?? user.display_name }));
  }, [user]);

  const update = (change: Partial<Draft>) => setDraft((current) => ({ ...current, ...change }));
  const index = steps.indexOf(stepId);
  const next = () => setStepId(steps[Math.min(steps.length - 1, index + 1)]!);
  const back = () => setStepId(steps[Math.max(0, index - 1)]!);

  function sendProfile(withProfile: boolean) {
    const name = draft.name?.trim() ?? '';
    const me: Record<string, unknown> = { timezone };
    if (name && name !== user?.display_name) me.display_name = name;
    if (draft.persona) me.persona = draft.persona;
    const settings: Record<string, unknown> = { default_timezone: timezone };
    if (withProfile && draft.persona) settings.profile = { industry: draft.persona };
    return Promise.allSettled([
      apiClient.patch('/me', me, { silent: true }),
      apiClient.patch('/workspaces/me/settings', settings, { silent: true }),
    ]).then(() => refreshUser().catch(() => undefined));
  }

  async function applyVisibility(shown: boolean) {
    if (shown && visibility !== 'normal') {
      await apiClient.patch('/workspaces/me/settings', { min_session_visibility: visibility }, { silent: true }).catch(() => undefined);
    }
  }

  async function finish() {
    setBusy(true);
    try {
      if (!seeded.current) {
        seeded.current = true;
        await seedWorkspace(timezone);
      }
      await completeStep('choose_intent');
      clearDraft(localStorage);
      await refreshWorkspace();
      navigate('/', { replace: true });
    } catch {
      // Reloading the workspace failed: the page stays and can be finished again, without seeding twice.
    } finally {
      setBusy(false);
    }
  }

  function continueFromIntent() {
    try {
      localStorage.removeItem(SIGNUP_PLAN_KEY);
    } catch {
      // Nothing to forget.
    }
    void sendProfile(true);
    next();
  }

  function skipSetup() {
    void sendProfile(false);
    void finish();
  }

  return (
    <main className="onboarding" aria-labelledby="onboarding-title">
      <div className="onboarding__card">
        <div className="onboarding__progress" aria-label={`Step ${index + 1} of ${steps.length}`}>
          {steps.map((step, position) => (
            <span key={step} className={position <= index ? 'onboarding__dot onboarding__dot--done' : 'onboarding__dot'} />
          ))}
          <span className="onboarding__count">
            {index + 1}/{steps.length}
          </span>
        </div>
        {stepId === 'intent' && (
          <IntentStep draft={draft} update={update} timezone={timezone} setTimezone={setTimezone} busy={busy} onContinue={continueFromIntent} onSkip={skipSetup} />
        )}
        {stepId === 'entity' && (
          <EntityStep
            draft={draft}
            update={update}
            busy={busy}
            setBusy={setBusy}
            visibility={visibility}
            setVisibility={setVisibility}
            setUpDone={setUpDone}
            applyVisibility={applyVisibility}
            onBack={back}
            onNext={next}
          />
        )}
        {(stepId === 'google_calendar' || stepId === 'github' || stepId === 'connect_any') && (
          <ConnectStep kind={stepId} persona={draft.persona} connect={connect} busy={busy} onBack={back} onFinish={() => void finish()} />
        )}
      </div>
      {(stepId === 'intent' || stepId === 'entity') && (
        <aside className="onboarding__preview" aria-label="Where things will appear">
          <h2>Your day, at a glance</h2>
          <p>Your goal shows on Today with a plate of what you mean to do; every session you run lands on the day strip.</p>
          <div className="onboarding__preview-strip" aria-hidden="true">
            <span style={{ width: '30%' }} />
            <span style={{ width: '20%', opacity: 0.35 }} />
          </div>
          <p className="onboarding__preview-goal">{draft.goalTitle?.trim() || draft.projectName?.trim() || 'Your first goal'}</p>
        </aside>
      )}
    </main>
  );
}
