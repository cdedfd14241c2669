import { useCallback, useEffect, useRef, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { replacedChip, restoredChip, withChip, withoutChip, type SkillChip } from './skill-list';

/** Where a block keeps its chips, and what the server calls a chip's qualifier there ("level" or "relation"). */
export interface SkillListSource {
  path: string;
  qualifierField: 'level' | 'relation';
}

type Reply = Omit<SkillChip, 'qualifier'> & Record<string, unknown>;

const toChip = (reply: Reply, field: string): SkillChip => ({
  skill_id: reply.skill_id,
  name: reply.name,
  category: reply.category,
  note: reply.note,
  qualifier: (reply[field] as string | null | undefined) ?? null,
});

export type SkillListState = { status: 'loading' } | { status: 'failed' } | { status: 'ready'; chips: SkillChip[] };

/**
 * A skills block's chips kept with the server: adding posts the name silently and shows the returned chip;
 * removing drops the chip at once and puts it back if the call fails; a changed level, relation or note shows
 * at once, is replaced by the reply, and the list is loaded again if the call fails.
 */
export function useSkillList({ path, qualifierField }: SkillListSource) {
  const [state, setState] = useState<SkillListState>({ status: 'loading' });
  const chipsRef = useRef<SkillChip[]>([]);
  const setChips = useCallback((change: (chips: SkillChip[]) => SkillChip[]) => {
    chipsRef.current = change(chipsRef.current);
    setState({ status: 'ready', chips: chipsRef.current });
  }, []);

  const load = useCallback(async () => {
    try {
      const reply = await apiClient.get<{ data: Reply[] }>(path);
      setChips(() => reply.data.map((row) => toChip(row, qualifierField)));
    } catch {
      setState({ status: 'failed' });
    }
  }, [path, qualifierField, setChips]);

  useEffect(() => {
    setState({ status: 'loading' });
    void load();
  }, [load]);

  const add = useCallback(
    async (name: string) => {
      const reply = await apiClient.post<{ data: Reply }>(path, { name }, { silent: true });
      setChips((chips) => withChip(chips, toChip(reply.data, qualifierField)));
    },
    [path, qualifierField, setChips],
  );

  const remove = useCallback(
    async (skillId: string) => {
      const index = chipsRef.current.findIndex((chip) => chip.skill_id === skillId);
      const removed = chipsRef.current[index];
      if (!removed) return;
      setChips((chips) => withoutChip(chips, skillId));
      try {
        await apiClient.delete(`${path}/${skillId}`);
      } catch {
        setChips((chips) => restoredChip(chips, removed, index));
      }
    },
    [path, setChips],
  );

  const change = useCallback(
    async (skillId: string, changes: { qualifier?: string | null; note?: string | null }) => {
      const current = chipsRef.current.find((chip) => chip.skill_id === skillId);
      if (!current) return;
      setChips((chips) => replacedChip(chips, { ...current, ...changes }));
      const body = {
        ...(changes.qualifier !== undefined ? { [qualifierField]: changes.qualifier } : {}),
        ...(changes.note !== undefined ? { note: changes.note } : {}),
      };
      try {
        const reply = await apiClient.patch<{ data: Reply }>(`${path}/${skillId}`, body);
        setChips((chips) => replacedChip(chips, toChip(reply.data, qualifierField)));
      } catch {
        await load();
      }
    },
    [path, qualifierField, setChips, load],
  );

  return { state, add, remove, change };
}
