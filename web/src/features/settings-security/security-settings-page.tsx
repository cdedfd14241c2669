import { SettingsPage } from '../../core/settings/settings-page';
import { ActiveSessions } from './active-sessions';
import { ApiTokens } from './api-tokens';
import './security-settings.css';
import { TwoFactor } from './two-factor';

/** How the user signs in: devices, API tokens and two-factor authentication. */
export function SecuritySettingsPage() {
  return (
    <SettingsPage title="Security" subtitle="How you sign in, and active sessions.">
      <ActiveSessions />
      <ApiTokens />
      <TwoFactor />
    </SettingsPage>
  );
}
