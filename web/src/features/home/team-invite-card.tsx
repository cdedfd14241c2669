import { WorkspaceLink } from '../../core/routing/workspace-link';
import { ButtonLink, IconButton } from '../../core/ui/button';
import { X } from '../../core/ui/icons';
import { useDismissedFlag } from './use-dismissed-flag';

const DISMISSED_KEY = 'zobrin_team_invite_card_dismissed';

/** Asks a team workspace with no teammates yet to invite one, until dismissed. */
export function TeamInviteCard({ headline }: { headline: string | null }) {
  const [dismissed, dismiss] = useDismissedFlag(DISMISSED_KEY);
  if (dismissed) return null;
  return (
    <div className="team-invite-card" role="note">
      <span>
        Using Zobrin with your team? <strong>Invite them once you've had a look around</strong>
        {headline ? ` — ${headline}` : ''}
      </span>
      <ButtonLink tone="primary" size="sm">
        <WorkspaceLink to="/settings/members">Invite a teammate</WorkspaceLink>
      </ButtonLink>
      <IconButton size="sm" icon={X} label="Dismiss invite suggestion" onClick={dismiss} />
    </div>
  );
}
