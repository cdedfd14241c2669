import { useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import { Check, Copy } from '../../core/ui/icons';
import { RadioGroup } from '../../core/ui/radio-group';
import { Select } from '../../core/ui/select';
import { existingMemberWithEmail, type InviteMode, type Member } from './members-api';

type InviteDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  members: readonly Member[];
  onInvited: () => void;
};

/** "Invite someone to Zobrin": into this workspace (a seat) or to a free workspace of their own (a link). */
export function InviteDialog({ open, onOpenChange, members, onInvited }: InviteDialogProps) {
  const [mode, setMode] = useState<InviteMode>('join_team');
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [role, setRole] = useState<'member' | 'admin'>('member');
  const [sending, setSending] = useState(false);
  const [link, setLink] = useState<string | null>(null);
  const [copied, setCopied] = useState(false);

  const duplicate = mode === 'join_team' ? existingMemberWithEmail(members, email) : null;
  const ready = name.trim() !== '' && email.trim() !== '' && !duplicate;

  const resetFields = () => {
    setName('');
    setEmail('');
    setRole('member');
  };

  const close = (next: boolean) => {
    if (!next) {
      resetFields();
      setLink(null);
      setCopied(false);
    }
    onOpenChange(next);
  };

  const send = async () => {
    setSending(true);
    try {
      const invitee = name.trim();
      const reply = await apiClient.post<{ data: { invite_url?: string } }>('/team/members', {
        email: email.trim(),
        display_name: invitee,
        mode,
        ...(mode === 'join_team' ? { role } : {}),
      });
      if (mode === 'join_team') {
        close(false);
        onInvited();
      } else {
        setLink(reply.data.invite_url ?? null);
        toast.success(`Sent ${invitee} a link to start their own Zobrin.`);
        resetFields();
      }
    } catch {
      // The API client has shown the server's reason; the dialog stays as it was.
    } finally {
      setSending(false);
    }
  };

  const copy = async () => {
    if (!link) return;
    await navigator.clipboard.writeText(link);
    setCopied(true);
  };

  return (
    <Dialog
      open={open}
      onOpenChange={close}
      title="Invite someone to Zobrin"
      footer={
        <>
          <Button onClick={() => close(false)}>{link ? 'Done' : 'Cancel'}</Button>
          <Button tone="primary" loading={sending} disabled={!ready} onClick={() => void send()}>
            {sending ? 'Sending...' : mode === 'join_team' ? 'Send invite' : 'Send link'}
          </Button>
        </>
      }
    >
      <div className="settings-page__stack">
        <RadioGroup
          label="How should they join?"
          hideLabel
          value={mode}
          onValueChange={(value) => setMode(value as InviteMode)}
          options={[
            { value: 'join_team', label: 'Join my team', hint: 'Their work lives in this workspace, shows in shared reporting, and uses a seat.' },
            { value: 'start_own', label: 'Start their own', hint: "A link to their own free workspace. No seat, and you won't see their work." },
          ]}
        />
        <Field label="Display name">
          <TextInput maxLength={200} value={name} onChange={(event) => setName(event.target.value)} />
        </Field>
        <Field label="Email" error={duplicate ? `${duplicate.display_name} is already a member with this email.` : undefined}>
          <TextInput type="email" value={email} onChange={(event) => setEmail(event.target.value)} />
        </Field>
        {mode === 'join_team' && (
          <Field label="Role">
            <Select
              value={role}
              onValueChange={(value) => setRole(value as 'member' | 'admin')}
              options={[
                { value: 'member', label: 'Member' },
                { value: 'admin', label: 'Admin' },
              ]}
            />
          </Field>
        )}
        <p className="settings-page__note">
          {mode === 'join_team'
            ? 'They will be told this is a shared workspace, and what teammates can see.'
            : "They will be told this is their own workspace, that you won't see their work, and that no seat is used."}
        </p>
        {link && (
          <div className="settings-page__stack">
            <div className="ui-secret">
              <code className="ui-secret__value">{link}</code>
              <Button size="sm" icon={copied ? Check : Copy} onClick={() => void copy()}>
                {copied ? 'Link copied' : 'Copy'}
              </Button>
            </div>
            <p className="settings-page__note">Email sent. The same link works anywhere — Slack, a message, anywhere you'd normally paste one.</p>
          </div>
        )}
      </div>
    </Dialog>
  );
}
