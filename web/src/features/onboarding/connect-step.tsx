import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import type { Persona } from './onboarding-steps';
import type { ConnectSources } from './use-connect-sources';

type ConnectStepProps = {
  kind: 'google_calendar' | 'github' | 'connect_any';
  persona: Persona | undefined;
  connect: ConnectSources;
  busy: boolean;
  onBack: () => void;
  onFinish: () => void;
};

const LATER = 'You can connect later from Settings — continue without it for now.';

/** The last step: connect the source that fits the sign-in provider, or either one. */
export function ConnectStep({ kind, persona, connect, busy, onBack, onFinish }: ConnectStepProps) {
  if (kind !== 'connect_any') {
    const calendar = kind === 'google_calendar';
    const connected = calendar ? connect.calendarConnected : connect.githubConnected;
    const error = calendar ? connect.calendarError : connect.githubError;
    return (
      <section className="onboarding__step">
        <h1 id="onboarding-title">{calendar ? 'Connect Google Calendar' : 'Connect GitHub activity'}</h1>
        <p className="onboarding__lead">
          {calendar
            ? 'Pull your calendar events into Zobrin so they show up alongside your sessions and plate. You can disconnect anytime in Settings.'
            : 'Zobrin correlates your commits and pull requests with your sessions — metadata only, never code or diffs. Disconnect anytime in Settings.'}
        </p>
        {connected && <p className="onboarding__ok">{calendar ? 'Google Calendar connected' : 'GitHub activity connected'}</p>}
        {error && (
          <div role="alert" className="onboarding__error">
            <p>{error}</p>
            <p>{LATER}</p>
          </div>
        )}
        <div className="onboarding__actions">
          <Button tone="ghost" onClick={onBack} disabled={busy}>
            Back
          </Button>
          {connected ? (
            <Button tone="primary" loading={busy} onClick={onFinish}>
              Continue
            </Button>
          ) : (
            <>
              <Button tone="primary" loading={connect.connecting} onClick={() => void (calendar ? connect.connectCalendar() : connect.connectGithub())}>
                {calendar ? 'Connect Google Calendar' : 'Connect GitHub'}
              </Button>
              {error ? (
                <Button onClick={onFinish} loading={busy}>
                  Continue without connecting
                </Button>
              ) : (
                <Button tone="ghost" onClick={onFinish} loading={busy}>
                  Skip for now
                </Button>
              )}
            </>
          )}
        </div>
      </section>
    );
  }

  const githubFirst = persona === 'software' || persona === 'product';
  const cards = [
    {
      key: 'calendar',
      title: 'Google Calendar',
      text: 'Meetings land as sessions — client calls, court time, all of it.',
      connected: connect.calendarConnected,
      error: connect.calendarError,
      run: () => void connect.connectCalendar(),
    },
    {
      key: 'github',
      title: 'GitHub',
      text: 'Commits and PRs correlated with your sessions.',
      connected: connect.githubConnected,
      error: connect.githubError,
      run: () => void connect.connectGithub(),
    },
  ];
  if (githubFirst) cards.reverse();
  const anyConnected = connect.calendarConnected || connect.githubConnected;
  return (
    <section className="onboarding__step">
      <h1 id="onboarding-title">Let Zobrin fill in your day automatically</h1>
      <p className="onboarding__lead">
        Connect a source and last week shows up already organized — no timers, no forms. It's also the difference between a report with something in it and an empty one.
      </p>
      <div className="onboarding__sources">
        {cards.map((card, position) => (
          <div key={card.key} className="onboarding__source">
            <span className="onboarding__intent-title">
              {card.title} {position === 0 && <Badge tone="accent">Suggested</Badge>}
            </span>
            <span className="onboarding__intent-text">{card.text}</span>
            {card.connected ? (
              <span className="onboarding__ok">Connected ✓</span>
            ) : (
              <Button size="sm" onClick={card.run} loading={connect.connecting}>
                Connect
              </Button>
            )}
            {card.error && (
              <p role="alert" className="onboarding__error">
                {card.error}
              </p>
            )}
          </div>
        ))}
      </div>
      <p className="onboarding__hint">Metadata only — Zobrin never reads event contents, code, or diffs.</p>
      <div className="onboarding__actions">
        <Button tone="ghost" onClick={onBack} disabled={busy}>
          Back
        </Button>
        {anyConnected ? (
          <Button tone="primary" loading={busy} onClick={onFinish}>
            Finish
          </Button>
        ) : (
          <Button tone="ghost" onClick={onFinish} disabled={busy}>
            {busy ? 'One moment…' : "I'll do it later"}
          </Button>
        )}
      </div>
    </section>
  );
}
