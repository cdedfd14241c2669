import { type MutableRefObject, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { Field, TextArea, TextInput } from '../../core/ui/field';
import { RadioGroup } from '../../core/ui/radio-group';
import { completeStep } from './onboarding-completion';
import { type Draft, goalPlaceholder, parseInviteEmails, showsVisibilityChoice } from './onboarding-steps';

type EntityStepProps = {
  draft: Draft;
  update: (change: Partial<Draft>) => void;
  busy: boolean;
  setBusy: (busy: boolean) => void;
  visibility: 'normal' | 'busy';
  setVisibility: (value: 'normal' | 'busy') => void;
  /** Set once the set-up succeeded in this page life; "Continue" then only moves on. */
  setUpDone: MutableRefObject<boolean>;
  applyVisibility: (shown: boolean) => Promise<void>;
  onBack: () => void;
  onNext: () => void;
};

function VisibilityChoice({ value, onChange }: { value: 'normal' | 'busy'; onChange: (value: 'normal' | 'busy') => void }) {
  const [open, setOpen] = useState(false);
  if (!open) {
    return (
      <p className="onboarding__visibility">
        {value === 'busy' ? 'Teammates only see "Busy" — session titles stay private.' : 'Teammates can see what people are working on.'}{' '}
        <Button size="sm" tone="ghost" onClick={() => setOpen(true)}>
          Change
        </Button>
      </p>
    );
  }
  return (
    <div className="onboarding__visibility">
      <RadioGroup
        label="Who can see what people are working on?"
        value={value}
        onValueChange={(next) => {
          onChange(next as 'normal' | 'busy');
          setOpen(false);
        }}
        options={[
          { value: 'normal', label: 'Teammates see the work', hint: 'Session titles are visible to the team. Anyone can still hide a single session.' },
          { value: 'busy', label: 'Teammates see only "Busy"', hint: 'Titles never leave their owner. The team sees that someone is working and for how long.' },
        ]}
      />
      <p className="onboarding__hint">You can change this later in Settings → Privacy.</p>
    </div>
  );
}

/** A first goal (personal), project with invitations (team), or client and project (freelance). */
export function EntityStep({ draft, update, busy, setBusy, visibility, setVisibility, setUpDone, applyVisibility, onBack, onNext }: EntityStepProps) {
  const intent = draft.intent ?? 'personal';
  const showVisibility = showsVisibilityChoice(draft.intent, draft.persona);

  async function submit() {
    if (setUpDone.current) return onNext();
    const emails = parseInviteEmails(draft.inviteEmails ?? '');
    const body =
      intent === 'personal'
        ? { intent, goal_title: draft.goalTitle?.trim() }
        : intent === 'team'
          ? { intent, project_name: draft.projectName?.trim(), ...(emails.length > 0 ? { invite_emails: emails } : {}) }
          : { intent, client_name: draft.clientName?.trim(), project_name: draft.projectName?.trim() };
    setBusy(true);
    try {
      await apiClient.post('/workspaces/setup', body);
    } catch {
      setBusy(false);
      return; // The server client showed its toast; the step stays.
    }
    setUpDone.current = true;
    await completeStep(intent === 'personal' ? 'create_goal' : 'create_project');
    if (intent === 'team' && emails.length > 0) await completeStep('invite_teammate');
    await applyVisibility(showVisibility);
    setBusy(false);
    onNext();
  }

  async function skip() {
    await applyVisibility(showVisibility);
    onNext();
  }

  const ready =
    setUpDone.current ||
    (intent === 'personal' ? !!draft.goalTitle?.trim() : intent === 'team' ? !!draft.projectName?.trim() : !!draft.clientName?.trim() && !!draft.projectName?.trim());

  return (
    <section className="onboarding__step">
      {intent === 'personal' && (
        <>
          <h1 id="onboarding-title">Create your first goal</h1>
          <p className="onboarding__lead">What do you want to focus on? You can always add more later.</p>
          <Field label="Goal">
            <TextInput
              autoFocus
              placeholder={goalPlaceholder(draft.persona)}
              value={draft.goalTitle ?? ''}
              onChange={(event) => update({ goalTitle: event.target.value })}
              onKeyDown={(event) => event.key === 'Enter' && ready && !busy && void submit()}
            />
          </Field>
        </>
      )}
      {intent === 'team' && (
        <>
          <h1 id="onboarding-title">Create your first project</h1>
          <p className="onboarding__lead">Name your project and optionally invite teammates.</p>
          <Field label="Project name">
            <TextInput autoFocus value={draft.projectName ?? ''} onChange={(event) => update({ projectName: event.target.value })} />
          </Field>
          <Field label="Invite emails (one per line or comma-separated)">
            <TextArea rows={3} value={draft.inviteEmails ?? ''} onChange={(event) => update({ inviteEmails: event.target.value })} />
          </Field>
        </>
      )}
      {intent === 'freelance' && (
        <>
          <h1 id="onboarding-title">Add your first client</h1>
          <p className="onboarding__lead">Set up a client and project to start tracking billable time.</p>
          <Field label="Client name">
            <TextInput autoFocus value={draft.clientName ?? ''} onChange={(event) => update({ clientName: event.target.value })} />
          </Field>
          <Field label="Project name">
            <TextInput value={draft.projectName ?? ''} onChange={(event) => update({ projectName: event.target.value })} />
          </Field>
        </>
      )}
      {showVisibility && <VisibilityChoice value={visibility} onChange={setVisibility} />}
      <div className="onboarding__actions">
        <Button tone="ghost" onClick={onBack} disabled={busy}>
          Back
        </Button>
        {intent !== 'personal' && !setUpDone.current && (
          <Button tone="ghost" onClick={() => void skip()} disabled={busy}>
            Skip for now
          </Button>
        )}
        <Button tone="primary" loading={busy} disabled={!ready} onClick={() => void submit()}>
          Continue
        </Button>
      </div>
    </section>
  );
}
