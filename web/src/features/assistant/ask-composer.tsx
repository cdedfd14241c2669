import { useEffect, useRef, useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { FolderOpen, Hash, Send, Square, Target, User, Users, LayoutList, Clock, type IconComponent } from '../../core/ui/icons';
import type { AskRef } from './ask-types';
import { findTagTrigger, insertTag, slugOf, type TagTrigger } from './composing';

/** The picker waits this long after the last change before it looks anything up. */
export const TAG_LOOKUP_DELAY_MS = 80;
const PICKER_LIMIT = 6;
const THING_KINDS = new Set(['project', 'goal', 'task', 'session', 'client']);
const KIND_NAMES: Record<string, string> = { user: 'User', team: 'Team', project: 'Project', goal: 'Goal', task: 'Task', session: 'Session', client: 'Client' };
const KIND_ICONS: Record<string, IconComponent> = { user: User, team: Users, project: FolderOpen, goal: Target, task: LayoutList, session: Clock, client: Hash };

type Candidate = AskRef;

interface Member {
  actor_id: string;
  display_name?: string | null;
  handle?: string | null;
  email?: string | null;
}

async function lookUp(trigger: TagTrigger): Promise<Candidate[]> {
  const typed = trigger.query.toLowerCase();
  if (trigger.char === '@') {
    const reply = await apiClient.get<{ data?: Member[] }>('/team/members', { silent: true });
    return (reply.data ?? [])
      .filter((member) => typed === '' || (member.display_name ?? '').toLowerCase().includes(typed) || (member.handle ?? '').toLowerCase().includes(typed))
      .slice(0, PICKER_LIMIT)
      .map((member) => ({ type: 'user', id: member.actor_id, label: member.display_name ?? member.email ?? member.actor_id, handle: member.handle ?? null }));
  }
  if (typed === '') return [];
  const reply = await apiClient.get<{ data?: Array<{ entity_type: string; entity_id: string; title: string }> }>(
    `/search?q=${encodeURIComponent(trigger.query)}&limit=6`,
    { silent: true },
  );
  return (reply.data ?? [])
    .filter((result) => THING_KINDS.has(result.entity_type))
    .slice(0, PICKER_LIMIT)
    .map((result) => ({ type: result.entity_type, id: result.entity_id, label: result.title, handle: slugOf(result.title) }));
}

interface Props {
  text: string;
  onTextChange: (text: string) => void;
  refs: AskRef[];
  onRefsChange: (refs: AskRef[]) => void;
  busy: boolean;
  onSend: () => void;
  onStop: () => void;
  inputRef: React.RefObject<HTMLTextAreaElement | null>;
}

/** The question field with "@"/"#" tagging, Send and Stop. */
export function AskComposer({ text, onTextChange, refs, onRefsChange, busy, onSend, onStop, inputRef }: Props) {
  const [trigger, setTrigger] = useState<TagTrigger | null>(null);
  const [candidates, setCandidates] = useState<Candidate[]>([]);
  const [loading, setLoading] = useState(false);
  const [highlight, setHighlight] = useState(0);
  const lookup = useRef(0);

  useEffect(() => {
    const area = inputRef.current;
    if (!area) return;
    area.style.height = 'auto';
    area.style.height = `${Math.min(area.scrollHeight, 200)}px`;
  }, [text, inputRef]);

  useEffect(() => {
    if (!trigger) return;
    const id = (lookup.current += 1);
    setLoading(true);
    const timer = window.setTimeout(() => {
      lookUp(trigger)
        .catch(() => [])
        .then((found) => {
          if (lookup.current !== id) return;
          setCandidates(found);
          setHighlight(0);
          setLoading(false);
        });
    }, TAG_LOOKUP_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [trigger]);

  const change = (value: string, caret: number) => {
    onTextChange(value);
    const found = findTagTrigger(value, caret);
    setTrigger(found);
    if (!found) setCandidates([]);
  };

  const pick = (candidate: Candidate) => {
    const area = inputRef.current;
    if (!trigger || !area) return;
    const tag = candidate.handle ?? slugOf(candidate.label);
    const next = insertTag(text, trigger, area.selectionStart ?? text.length, tag);
    onTextChange(next.text);
    if (!refs.some((ref) => ref.type === candidate.type && ref.id === candidate.id)) onRefsChange([...refs, { ...candidate, handle: tag }]);
    setTrigger(null);
    setCandidates([]);
    requestAnimationFrame(() => {
      area.focus();
      area.setSelectionRange(next.caret, next.caret);
    });
  };

  const onKeyDown = (event: React.KeyboardEvent<HTMLTextAreaElement>) => {
    if (trigger) {
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        const step = event.key === 'ArrowDown' ? 1 : -1;
        setHighlight((current) => (candidates.length === 0 ? 0 : (current + step + candidates.length) % candidates.length));
        return;
      }
      if ((event.key === 'Enter' || event.key === 'Tab') && candidates[highlight]) {
        event.preventDefault();
        pick(candidates[highlight]);
        return;
      }
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        setTrigger(null);
        return;
      }
      // Enter never sends while the picker is open.
      if (event.key === 'Enter') {
        event.preventDefault();
        return;
      }
    }
    const plainEnter = event.key === 'Enter' && !event.shiftKey && !event.metaKey && !event.ctrlKey;
    const modEnter = event.key === 'Enter' && (event.metaKey || event.ctrlKey);
    if (plainEnter || modEnter) {
      event.preventDefault();
      if (!busy && text.trim() !== '') onSend();
    }
  };

  return (
    <div className="ask-composer">
      {trigger && (
        <div className="ask-picker" role="listbox" aria-label={trigger.char === '@' ? 'People' : 'Things'}>
          <div className="ask-picker__head">
            {trigger.char === '@' ? 'People' : 'Things'}
            {loading ? ' · …' : ''}
          </div>
          {candidates.map((candidate, index) => {
            const Glyph = KIND_ICONS[candidate.type] ?? Hash;
            return (
              <button
                type="button"
                role="option"
                aria-selected={index === highlight}
                key={`${candidate.type}:${candidate.id}`}
                className="ask-picker__row"
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => pick(candidate)}
              >
                <Glyph size={14} aria-hidden="true" />
                <span className="ask-picker__label">{candidate.label}</span>
                <span className="ask-picker__handle">{trigger.char}{candidate.handle ?? slugOf(candidate.label)}</span>
                <span className="ask-picker__kind">{KIND_NAMES[candidate.type] ?? candidate.type}</span>
              </button>
            );
          })}
          <div className="ask-picker__foot">
            <span>↑↓ navigate</span>
            <span>↵ select</span>
            <span>esc cancel</span>
          </div>
        </div>
      )}
      <textarea
        ref={inputRef}
        className="ui-textarea ask-composer__field"
        aria-label="Ask Zobrin"
        rows={1}
        placeholder="Ask anything about your work — try @ to tag a person or # to tag a goal/project…"
        value={text}
        onChange={(event) => change(event.target.value, event.target.selectionStart ?? event.target.value.length)}
        onKeyDown={onKeyDown}
      />
      {busy ? (
        <Button tone="secondary" icon={Square} onClick={onStop}>Stop</Button>
      ) : (
        <Button tone="primary" icon={Send} disabled={text.trim() === ''} onClick={onSend}>Send</Button>
      )}
    </div>
  );
}
