import { useState } from 'react';
import { Button } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { Chip } from '../../core/ui/badge';
import { Flag, Trash2, Wrench } from '../../core/ui/icons';
import { AnswerMarkdown } from './answer-markdown';
import type { AskMessage, Block, SuggestionState } from './ask-types';
import { slugOf, toolLabel, type Turn } from './composing';
import { SuggestionCard } from './suggestion-card';

interface Candidate {
  actor_id: string;
  display_name: string;
  handle?: string | null;
  reasons?: string[];
  score: number;
}

/** A candidate entry is shown only with its id, name and score of the right types. */
function isCandidate(entry: unknown): entry is Candidate {
  const { actor_id: id, display_name: name, score } = (entry ?? {}) as Record<string, unknown>;
  return typeof id === 'string' && typeof name === 'string' && typeof score === 'number';
}

interface TurnProps {
  turn: Turn;
  canDelete: boolean;
  onDelete: (ids: string[]) => void;
  onReport: (turn: Turn) => void;
  onSettled: (messageId: string, state: SuggestionState) => void;
  onInsertMention: (handle: string, candidate: Candidate) => void;
}

function ToolUse({ block, result, onSettled, onInsertMention }: { block: Block & { id: string; name: string }; result: AskMessage | undefined } & Pick<TurnProps, 'onSettled' | 'onInsertMention'>) {
  if (result?.is_suggestion) return <SuggestionCard message={result} onSettled={(state) => onSettled(result.message_id, state)} />;
  const listed = (result?.output as { candidates?: unknown } | undefined)?.candidates;
  if (block.name === 'suggest_candidates' && Array.isArray(listed)) {
    const candidates = listed.filter(isCandidate);
    if (candidates.length === 0) return <p className="ask-turn__note">No strong candidates found.</p>;
    return (
      <div className="ask-candidates">
        <div className="ask-candidates__head">Suggested candidates · click to insert into your message</div>
        {candidates.map((candidate) => {
          const handle = candidate.handle ?? slugOf(candidate.display_name, 'user');
          return (
            <button type="button" key={candidate.actor_id} className="ask-candidates__row" onClick={() => onInsertMention(handle, candidate)}>
              <span>{candidate.display_name}</span>
              <span className="ask-candidates__handle">@{handle}</span>
              <span className="ask-candidates__reasons">{(candidate.reasons ?? []).join(' · ')}</span>
              <span title="Composite score (handle match, team membership, load)">{candidate.score.toFixed(2)}</span>
            </button>
          );
        })}
      </div>
    );
  }
  return <Chip icon={Wrench}>{toolLabel(block.name)}</Chip>;
}

function TurnView({ turn, canDelete, onDelete, onReport, onSettled, onInsertMention }: TurnProps) {
  const [confirming, setConfirming] = useState(false);
  const ids = turn.messages.map((message) => message.message_id);
  const results = new Map(turn.messages.filter((message) => message.role === 'tool').map((message) => [message.tool_use_id, message]));
  return (
    <article className={`ask-turn ask-turn--${turn.role}`} aria-label={turn.role === 'user' ? 'Your question' : 'Zobrin’s reply'}>
      {turn.role === 'user' ? (
        <p className="ask-turn__question">{turn.messages[0].text || '(empty)'}</p>
      ) : (
        turn.messages
          .filter((message) => message.role === 'assistant')
          .map((message) => (
            <div key={message.message_id} className="ask-turn__answer">
              {(message.blocks ?? []).map((block, index) =>
                block.type === 'text' ? (
                  <AnswerMarkdown key={index} text={String((block as { text: string }).text ?? '')} />
                ) : block.type === 'tool_use' ? (
                  <ToolUse
                    key={String(block.id ?? index)}
                    block={block as Block & { id: string; name: string }}
                    result={results.get(String(block.id))}
                    onSettled={onSettled}
                    onInsertMention={onInsertMention}
                  />
                ) : null,
              )}
              {message.status === 'interrupted' && <p className="ask-turn__note">(response was interrupted — try again or refine your question)</p>}
            </div>
          ))
      )}
      <div className="ask-turn__actions">
        {turn.role === 'assistant' && (
          <Button size="sm" tone="ghost" icon={Flag} onClick={() => onReport(turn)}>Report this reply</Button>
        )}
        {canDelete && (
          <Button size="sm" tone="ghost" icon={Trash2} onClick={() => setConfirming(true)}>Delete message</Button>
        )}
      </div>
      <Dialog
        open={confirming}
        onOpenChange={setConfirming}
        size="sm"
        title="Delete this message?"
        description="It will be permanently removed from this conversation. This can't be undone."
        footer={
          <>
            <Button tone="ghost" onClick={() => setConfirming(false)}>Cancel</Button>
            <Button tone="danger" onClick={() => { setConfirming(false); onDelete(ids); }}>Delete</Button>
          </>
        }
      />
    </article>
  );
}

export function AskTurns(props: Omit<TurnProps, 'turn'> & { turns: Turn[] }) {
  const { turns, ...rest } = props;
  return (
    <>
      {turns.map((turn) => (
        <TurnView key={turn.messages[0].message_id} turn={turn} {...rest} />
      ))}
    </>
  );
}
