import { useCallback, useEffect, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { IconButton } from '../../core/ui/button';
import { SmilePlus } from '../../core/ui/icons';
import { Popover } from '../../core/ui/popover';
import { OFFERED_EMOJI, reactorNames, toggleFor, type ReactionGroup } from './reactions';
import './entity-blocks.css';

/** Emoji reactions on a session: a pill per emoji (its count outside the compact form) and "+" to add one. */
export function ReactionsBlock({ sessionId, compact = false }: { sessionId: string; compact?: boolean }) {
  const [groups, setGroups] = useState<ReactionGroup[]>([]);
  const [picking, setPicking] = useState(false);

  const load = useCallback(async () => {
    try {
      setGroups((await apiClient.get<{ data: ReactionGroup[] }>(`/sessions/${encodeURIComponent(sessionId)}/reactions`, { silent: true })).data);
    } catch {
      // Failures are ignored: the pills stay as they were.
    }
  }, [sessionId]);

  useEffect(() => {
    void load();
  }, [load]);

  const toggle = async (emoji: string) => {
    setPicking(false);
    const change = toggleFor(groups, emoji);
    try {
      if (change.kind === 'remove') await apiClient.delete(`/reactions/${encodeURIComponent(change.reactionId)}`, { silent: true });
      else await apiClient.post('/reactions', { session_id: sessionId, emoji: change.emoji }, { silent: true });
    } catch {
      // Ignored; the reload shows what the server holds.
    }
    await load();
  };

  return (
    <div className={compact ? 'reactions reactions--compact' : 'reactions'} role="group" aria-label="Reactions">
      {groups.map((group) => (
        <button
          key={group.emoji}
          type="button"
          className={group.reacted ? 'reactions__pill reactions__pill--mine' : 'reactions__pill'}
          title={reactorNames(group)}
          aria-pressed={group.reacted}
          aria-label={`${group.emoji} ${group.count}: ${reactorNames(group)}`}
          onClick={() => void toggle(group.emoji)}
        >
          <span aria-hidden="true">{group.emoji}</span>
          {!compact && <span aria-hidden="true">{group.count}</span>}
        </button>
      ))}
      <Popover
        open={picking}
        onOpenChange={setPicking}
        label="Add reaction"
        trigger={<IconButton size="sm" icon={SmilePlus} label="Add reaction" />}
      >
        <div className="reactions__choices">
          {OFFERED_EMOJI.map((emoji) => (
            <button key={emoji} type="button" className="reactions__choice" aria-label={`React with ${emoji}`} onClick={() => void toggle(emoji)}>
              {emoji}
            </button>
          ))}
        </div>
      </Popover>
    </div>
  );
}
