import { useState } from 'react';
import { apiAssetUrl, apiClient } from '../../core/api/api-client';
import { WorkspaceLink } from '../../core/routing/workspace-link';
import { useFlash } from '../../core/settings/use-flash';
import { Badge } from '../../core/ui/badge';
import { Button } from '../../core/ui/button';
import { Bot } from '../../core/ui/icons';
import { Select } from '../../core/ui/select';
import { isAgent, type Member } from './members-api';

const ROLE_NAMES: Record<string, string> = { owner: 'Owner', admin: 'Admin', member: 'Member', agent: 'Agent' };
const SENT_MS = 4000;

export function MemberAvatar({ member }: { member: Pick<Member, 'display_name' | 'avatar_url'> & Partial<Member> }) {
  const src = apiAssetUrl(member.avatar_url);
  return (
    <span className="members__avatar">
      {src ? (
        <img src={src} alt="" />
      ) : member.role && isAgent(member as Member) ? (
        <span title="AI agent">
          <Bot size={16} aria-label="AI agent" />
        </span>
      ) : (
        <span aria-hidden="true">{(member.display_name.trim()[0] ?? '?').toUpperCase()}</span>
      )}
    </span>
  );
}

function ResendButton({ member }: { member: Member }) {
  const [sent, flash] = useFlash<true>(SENT_MS);
  const [sending, setSending] = useState(false);
  const resend = async () => {
    setSending(true);
    try {
      await apiClient.post(`/team/members/${encodeURIComponent(member.actor_id)}/resend-invite`, {});
      flash(true);
    } catch {
      // The API client has shown the server's reason.
    } finally {
      setSending(false);
    }
  };
  return (
    <Button size="sm" tone="ghost" title="Resend invite email" disabled={sending} onClick={() => void resend()}>
      {sending ? 'Sending…' : sent ? 'Sent!' : 'Resend'}
    </Button>
  );
}

type MemberRowProps = {
  member: Member;
  /** Owners and admins change roles and deactivate; everyone else only reads. */
  manages: boolean;
  onRoleChange: (member: Member, role: 'member' | 'admin') => void;
  onDeactivate: (member: Member) => void;
};

export function MemberRow({ member, manages, onRoleChange, onDeactivate }: MemberRowProps) {
  const pending = member.invite_status === 'pending';
  const inactive = member.is_active === false;
  const editable = manages && !inactive && !pending && member.role !== 'owner' && !isAgent(member);
  return (
    <li className={inactive ? 'members__row members__row--inactive' : 'members__row'}>
      <MemberAvatar member={member} />
      <div className="members__main">
        <span className="settings-page__row">
          {/* A pending invitation has no profile yet: its id is the invitation's. */}
          <strong>{pending ? member.display_name : <WorkspaceLink to={`/members/${encodeURIComponent(member.actor_id)}`}>{member.display_name}</WorkspaceLink>}</strong>
          {pending && <Badge tone="warning">Pending invite</Badge>}
          {inactive && <Badge>Deactivated</Badge>}
          {pending && manages && <ResendButton member={member} />}
        </span>
        <span className="settings-page__note">{member.email}</span>
      </div>
      {editable ? (
        <div className="settings-page__row">
          <Select
            label={`Role of ${member.display_name}`}
            size="sm"
            value={member.role === 'admin' ? 'admin' : 'member'}
            onValueChange={(role) => onRoleChange(member, role as 'member' | 'admin')}
            options={[
              { value: 'member', label: 'Member' },
              { value: 'admin', label: 'Admin' },
            ]}
          />
          <Button size="sm" tone="danger" onClick={() => onDeactivate(member)}>
            Deactivate
          </Button>
        </div>
      ) : (
        !inactive && <Badge tone={member.role === 'owner' ? 'accent' : 'neutral'}>{ROLE_NAMES[member.role] ?? member.role}</Badge>
      )}
    </li>
  );
}
