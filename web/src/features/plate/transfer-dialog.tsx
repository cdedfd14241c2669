import { type KeyboardEvent, useEffect, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { Badge } from '../../core/ui/badge';
import { Dialog } from '../../core/ui/dialog';
import { Field, TextInput } from '../../core/ui/field';
import type { PlateRecord, PlateResult } from './plate-types';
import type { TransferReply } from './use-plate-store';

interface Member {
  actor_id: string;
  display_name: string;
  email?: string;
  role?: string;
}

type TransferDialogProps = {
  target: { item: PlateRecord; mode: 'send' | 'clone' } | null;
  onClose: () => void;
  transfer: (id: string, mode: 'send' | 'clone', recipient: string) => Promise<PlateResult & { reply?: TransferReply }>;
};

/** Picks a teammate to send an item to (it leaves this plate) or to clone it for (a linked copy). */
export function TransferDialog({ target, onClose, transfer }: TransferDialogProps) {
  const { actorId } = useAuth();
  const [members, setMembers] = useState<Member[] | null>(null);
  const [query, setQuery] = useState('');

  useEffect(() => {
    if (!target) return;
    setQuery('');
    setMembers(null);
    apiClient
      .get<{ data: Member[] }>('/team/members?is_active=true')
      .then((reply) => setMembers(reply.data.filter((member) => member.actor_id !== actorId)))
      .catch(() => setMembers([]));
  }, [target, actorId]);

  const needle = query.trim().toLowerCase();
  const matches = (members ?? []).filter((member) => `${member.display_name} ${member.email ?? ''}`.toLowerCase().includes(needle));

  async function pick(member: Member) {
    if (!target) return;
    const { item, mode } = target;
    const result = await transfer(item.plate_item_id, mode, member.actor_id);
    if (result.ok && result.reply) {
      const name = result.reply.recipient_name || member.display_name;
      if (mode === 'send') {
        toast.success(result.reply.duplicate ? `${name} already had “${item.title}” — removed from your plate.` : `Sent “${item.title}” to ${name}`);
      } else {
        toast.success(result.reply.duplicate ? `${name} already has “${item.title}” on their plate.` : `Cloned “${item.title}” to ${name}`);
      }
      onClose();
    } else if (!result.ok && result.reason === 'error') {
      toast.error(result.message);
    }
  }

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    if (event.key === 'Enter' && matches.length === 1) {
      event.preventDefault();
      void pick(matches[0]!);
    }
  }

  const title = target?.item.title ?? '';
  return (
    <Dialog
      open={target !== null}
      onOpenChange={(open) => !open && onClose()}
      title={target?.mode === 'clone' ? 'Clone to a teammate' : 'Send to a teammate'}
      description={target?.mode === 'clone' ? `“${title}” stays on your plate; they get a linked copy.` : `“${title}” will move to their plate and leave yours.`}
    >
      <Field label="Teammate" hideLabel>
        <TextInput autoFocus placeholder="Search teammates…" value={query} onChange={(event) => setQuery(event.target.value)} onKeyDown={onKeyDown} />
      </Field>
      {members === null ? (
        <p className="transfer__hint">Loading…</p>
      ) : members.length === 0 ? (
        <p className="transfer__hint">No other members in this workspace yet.</p>
      ) : matches.length === 0 ? (
        <p className="transfer__hint">No teammates match.</p>
      ) : (
        <ul className="transfer__list">
          {matches.map((member) => (
            <li key={member.actor_id}>
              <button type="button" className="transfer__member" onClick={() => void pick(member)}>
                {member.display_name} {member.role === 'agent' && <Badge tone="accent">agent</Badge>}
              </button>
            </li>
          ))}
        </ul>
      )}
    </Dialog>
  );
}
