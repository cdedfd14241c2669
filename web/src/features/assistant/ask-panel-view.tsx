import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { useSearchParams } from 'react-router';
import { Button, IconButton } from '../../core/ui/button';
import { Dialog } from '../../core/ui/dialog';
import { ArrowLeft, MessageSquare, MessageSquarePlus, Sparkles, Trash2, X } from '../../core/ui/icons';
import { useMobileMode } from '../../core/layout/use-media-query';
import { resumedConversation, shownConversation } from './ask-events';
import { lastConversation, readDraft, storeDraft, takeAskSeed } from './ask-storage';
import { AskComposer } from './ask-composer';
import { AskTurns } from './ask-turns';
import type { AskRef, Conversation } from './ask-types';
import { conversationAge, groupTurns, keptRefs, type Turn } from './composing';
import { ReportDialog, type ReportTarget } from './report-dialog';
import { useAskChat } from './use-ask-chat';
import './ask-panel.css';

const EXAMPLES = ["What's on my plate today?", 'Which tasks are stalled?', 'Create a task to review the PR', 'Mark the auth refactor as done'];

function ConversationList({ conversations, shown, onShow, onNew, onArchive }: {
  conversations: Conversation[] | null;
  shown: string | null;
  onShow: (id: string) => void;
  onNew: () => void;
  onArchive: (id: string) => void;
}) {
  const [archiving, setArchiving] = useState<string | null>(null);
  const now = Date.now();
  return (
    <nav className="ask-list" aria-label="Conversations">
      <Button tone="secondary" icon={MessageSquarePlus} wide onClick={onNew}>New conversation</Button>
      {conversations !== null && conversations.length === 0 && <p className="ask-list__empty">No conversations yet.</p>}
      <ul>
        {(conversations ?? []).map((conversation) => (
          <li key={conversation.conversation_id} className={conversation.conversation_id === shown ? 'ask-list__row ask-list__row--shown' : 'ask-list__row'}>
            <button type="button" className="ask-list__open" aria-current={conversation.conversation_id === shown || undefined} onClick={() => onShow(conversation.conversation_id)}>
              <span className="ask-list__title">{conversation.title}</span>
              <span className="ask-list__age">{conversationAge(conversation.updated_at, now)}</span>
            </button>
            <IconButton size="sm" icon={Trash2} label="Archive conversation" title="Archive conversation" onClick={() => setArchiving(conversation.conversation_id)} />
          </li>
        ))}
      </ul>
      <Dialog
        open={archiving !== null}
        onOpenChange={(open) => !open && setArchiving(null)}
        size="sm"
        title="Archive this conversation?"
        description="It will be hidden from the sidebar. You can't recover it from the UI."
        footer={
          <>
            <Button tone="ghost" onClick={() => setArchiving(null)}>Cancel</Button>
            <Button tone="danger" onClick={() => { if (archiving) onArchive(archiving); setArchiving(null); }}>Archive</Button>
          </>
        }
      />
    </nav>
  );
}

function EmptyChat() {
  return (
    <div className="ask-empty">
      <Sparkles size={24} aria-hidden="true" />
      <h3>Ask Zobrin anything about your work</h3>
      <p>I can list your tasks, plate, projects and goals; search documents; and propose new tasks or status changes (you confirm before they run).</p>
      <ul>
        {EXAMPLES.map((example) => (
          <li key={example}>{example}</li>
        ))}
      </ul>
    </div>
  );
}

const turnText = (turn: Turn) =>
  turn.messages.flatMap((message) => (message.role === 'assistant' ? (message.blocks ?? []) : [])).filter((block) => block.type === 'text').map((block) => String((block as { text: string }).text)).join('\n\n');

/** The open panel; its `ask` value names the shown conversation ("1" or "new" for a new one). */
export function OpenAskPanel({ ask, setParams }: { ask: string; setParams: ReturnType<typeof useSearchParams>[1] }) {
  const conversationId = shownConversation(ask);
  const mobile = useMobileMode();
  const [showList, setShowList] = useState(false);
  const [text, setText] = useState('');
  const [refs, setRefs] = useState<AskRef[]>([]);
  const [report, setReport] = useState<ReportTarget | null>(null);
  const typed = useRef(false);
  const inputRef = useRef<HTMLTextAreaElement | null>(null);
  const endRef = useRef<HTMLDivElement | null>(null);

  const setAsk = useCallback(
    (value: string | null, replace = true) =>
      setParams((current) => {
        if (value === null) current.delete('ask');
        else current.set('ask', value);
        return current;
      }, { replace }),
    [setParams],
  );
  const showConversation = useCallback((id: string) => setAsk(id), [setAsk]);
  const openReport = useCallback((kind: 'error', errorCode: string | null) => {
    setReport({ kind, conversationId, messageId: null, errorCode, question: '', answer: '' });
  }, [conversationId]);

  const chat = useAskChat({ conversationId, showConversation, report: openReport });
  const turns = groupTurns(chat.messages);

  // With ask=1, resume the last conversation once the list is loaded and still has it.
  useEffect(() => {
    if (chat.conversations === null) return;
    const resumed = resumedConversation(ask, chat.conversations, lastConversation());
    if (resumed) setAsk(resumed);
    // Only the first list decides; later reloads must not move the panel.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [chat.conversations === null]);

  // A seed fills the field when the panel opens; otherwise an empty field takes the conversation's draft.
  useEffect(() => {
    const seed = takeAskSeed();
    typed.current = false;
    if (seed) setText(seed);
    else setText((current) => (current === '' ? readDraft(conversationId) : current));
    inputRef.current?.focus();
  }, [conversationId]);

  useLayoutEffect(() => {
    endRef.current?.scrollIntoView?.({ block: 'end' });
  }, [chat.messages.length, chat.busy]);

  const changeText = (value: string) => {
    typed.current = true;
    setText(value);
    storeDraft(conversationId, value);
  };

  const send = async (question: string, questionRefs: AskRef[]) => {
    const trimmed = question.trim();
    if (trimmed === '' || chat.busy) return;
    const kept = keptRefs(trimmed, questionRefs);
    setText('');
    setRefs([]);
    storeDraft(conversationId, '');
    const outcome = await chat.send(trimmed, kept, (again, againRefs) => void send(again, againRefs));
    if (outcome.restore) {
      setText((current) => (current === '' ? trimmed : current));
      setRefs((current) => (current.length === 0 ? kept : current));
    }
  };

  const reportTurn = (turn: Turn) => {
    const index = turns.indexOf(turn);
    const question = turns.slice(0, index).reverse().find((earlier) => earlier.role === 'user');
    setReport({
      kind: 'wrong_answer',
      conversationId,
      messageId: turn.messages[turn.messages.length - 1]!.message_id,
      errorCode: null,
      question: question?.messages[0].text ?? '',
      answer: turnText(turn),
    });
  };

  const startNew = () => {
    setAsk('new');
    setShowList(false);
  };
  const archive = async (id: string) => {
    await chat.archive(id).catch(() => undefined);
    if (id === conversationId) setAsk('new');
  };

  const listShown = !mobile || showList;
  const chatShown = !mobile || !showList;
  return (
    <aside className="ask-panel" aria-label="Ask Zobrin" onKeyDown={(event) => event.key === 'Escape' && !event.defaultPrevented && setAsk(null, false)}>
      <header className="ask-panel__head">
        {mobile && !showList && <Button size="sm" tone="ghost" icon={ArrowLeft} onClick={() => setShowList(true)}>Chats</Button>}
        <h2><Sparkles size={16} aria-hidden="true" /> Ask Zobrin</h2>
        <IconButton size="sm" icon={X} label="Close Ask Zobrin" onClick={() => setAsk(null, false)} />
      </header>
      <div className="ask-panel__body">
        {listShown && (
          <ConversationList
            conversations={chat.conversations}
            shown={conversationId}
            onShow={(id) => { showConversation(id); setShowList(false); }}
            onNew={startNew}
            onArchive={(id) => void archive(id)}
          />
        )}
        {chatShown && (
          <section className="ask-chat" aria-label="Conversation">
            <div className="ask-chat__messages" aria-live="polite">
              {turns.length === 0 ? <EmptyChat /> : (
                <AskTurns
                  turns={turns}
                  canDelete={conversationId !== null && !chat.busy}
                  onDelete={(ids) => void chat.deleteMessages(ids)}
                  onReport={reportTurn}
                  onSettled={chat.settleSuggestion}
                  onInsertMention={(handle, candidate) => {
                    changeText(`${text}${text === '' || text.endsWith(' ') ? '' : ' '}@${handle} `);
                    if (!refs.some((ref) => ref.type === 'user' && ref.id === candidate.actor_id)) {
                      setRefs([...refs, { type: 'user', id: candidate.actor_id, label: candidate.display_name, handle }]);
                    }
                  }}
                />
              )}
              {chat.busy && <p className="ask-chat__thinking"><MessageSquare size={14} aria-hidden="true" /> Thinking...</p>}
              <div ref={endRef} />
            </div>
            <AskComposer
              text={text}
              onTextChange={changeText}
              refs={refs}
              onRefsChange={setRefs}
              busy={chat.busy}
              onSend={() => void send(text, refs)}
              onStop={chat.stop}
              inputRef={inputRef}
            />
          </section>
        )}
      </div>
      <ReportDialog target={report} onClose={() => setReport(null)} />
    </aside>
  );
}
