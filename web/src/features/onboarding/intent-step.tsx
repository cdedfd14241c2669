import { Button } from '../../core/ui/button';
import { Field, TextInput } from '../../core/ui/field';
import { Badge } from '../../core/ui/badge';
import { Select } from '../../core/ui/select';
import { type Draft, INTENTS, PERSONAS, SIGNUP_PLAN_KEY } from './onboarding-steps';

const ZONES = (() => {
  try {
    return (Intl as unknown as { supportedValuesOf?: (key: string) => string[] }).supportedValuesOf?.('timeZone') ?? ['UTC'];
  } catch {
    return ['UTC'];
  }
})();

type IntentStepProps = {
  draft: Draft;
  update: (change: Partial<Draft>) => void;
  timezone: string;
  setTimezone: (zone: string) => void;
  busy: boolean;
  onContinue: () => void;
  onSkip: () => void;
};

export function IntentStep({ draft, update, timezone, setTimezone, busy, onContinue, onSkip }: IntentStepProps) {
  const suggestTeam = (() => {
    try {
      return localStorage.getItem(SIGNUP_PLAN_KEY) === 'team';
    } catch {
      return false;
    }
  })();
  const zones = ZONES.includes(timezone) ? ZONES : [timezone, ...ZONES];
  return (
    <section className="onboarding__step">
      <h1 id="onboarding-title">Welcome to Zobrin</h1>
      <p className="onboarding__lead">Finally understand where the work goes. Two quick questions first.</p>
      <Field label="What should we call you?">
        <TextInput placeholder="Your name" value={draft.name ?? ''} onChange={(event) => update({ name: event.target.value })} />
      </Field>
      <fieldset className="onboarding__fieldset">
        <legend>How will you use Zobrin?</legend>
        <div className="onboarding__cards" role="radiogroup" aria-label="How will you use Zobrin?">
          {INTENTS.map((intent) => (
            <button
              key={intent.id}
              type="button"
              role="radio"
              aria-checked={draft.intent === intent.id}
              className={draft.intent === intent.id ? 'onboarding__intent onboarding__intent--chosen' : 'onboarding__intent'}
              onClick={() => update({ intent: intent.id })}
            >
              <span className="onboarding__intent-title">
                {intent.title} {intent.id === 'team' && suggestTeam && <Badge tone="accent">Suggested</Badge>}
              </span>
              <span className="onboarding__intent-text">{intent.text}</span>
            </button>
          ))}
        </div>
      </fieldset>
      <fieldset className="onboarding__fieldset">
        <legend>
          What kind of work fills your week? <span className="onboarding__optional">optional</span>
        </legend>
        <div className="onboarding__chips">
          {PERSONAS.map((persona) => (
            <button
              key={persona.id}
              type="button"
              aria-pressed={draft.persona === persona.id}
              className={draft.persona === persona.id ? 'onboarding__chip onboarding__chip--chosen' : 'onboarding__chip'}
              onClick={() => update({ persona: draft.persona === persona.id ? undefined : persona.id })}
            >
              {persona.label}
            </button>
          ))}
        </div>
      </fieldset>
      <div className="onboarding__zone">
        <Field label="Timezone:">
          <Select value={timezone} onValueChange={setTimezone} options={zones.map((zone) => ({ value: zone, label: zone }))} size="sm" />
        </Field>
      </div>
      <div className="onboarding__actions">
        <Button tone="primary" disabled={!draft.intent || busy} onClick={onContinue}>
          Continue
        </Button>
        <Button tone="ghost" disabled={busy} onClick={onSkip}>
          Just exploring — skip setup
        </Button>
      </div>
    </section>
  );
}
