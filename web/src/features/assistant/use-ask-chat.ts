import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from 'sonner';
import { apiClient } from '../../core/api/api-client';
import { applyStreamEvent, type SendProgress, sendFailureMessage } from './ask-events';
import { rememberConversation } from './ask-storage';
import { streamAsk } from './ask-stream';
import { type AskMessage, type AskRef, type Conversation, EMPTY_USAGE, type SuggestionState } from './ask-types';

export interface SendOutcome {
  /** The question was refused before the server took it: the caller puts the text back. */
  restore: boolean;
}

interface Options {
  conversationId: string | null;
  /** Shows another conversation (the address's `ask` follows). */
  showConversation: (conversationId: string) => void;
  /** Opens the report dialog for a failed reply. */
  report: (kind: 'error', errorCode: string | null) => void;
}

/**
 * The panel's conversation state: the list, the shown conversation's messages and one send at a time, read
 * from the answer's stream as it arrives. idle → sending → idle; Stop cancels quietly.
 */
export function useAskChat({ conversationId, showConversation, report }: Options) {
  const [conversations, setConversations] = useState<Conversation[] | null>(null);
  const [messages, setMessages] = useState<AskMessage[]>([]);
  const [busy, setBusy] = useState(false);
  const controller = useRef<AbortController | null>(null);
  const shown = useRef(conversationId);
  shown.current = conversationId;

  const loadConversations = useCallback(async () => {
    try {
      const reply = await apiClient.get<{ data?: Conversation[] }>('/ask/conversations');
      setConversations(reply.data ?? []);
    } catch {
      setConversations((current) => current ?? []);
    }
  }, []);

  const loadMessages = useCallback(async (id: string) => {
    try {
      const reply = await apiClient.get<{ data?: AskMessage[] }>(`/ask/conversations/${encodeURIComponent(id)}/messages`);
      if (shown.current === id) setMessages(reply.data ?? []);
    } catch {
      if (shown.current === id) setMessages([]);
    }
  }, []);

  useEffect(() => {
    void loadConversations();
  }, [loadConversations]);

  // Every change of the shown conversation: remember it, load its messages (none for a new one).
  useEffect(() => {
    rememberConversation(conversationId);
    if (conversationId) void loadMessages(conversationId);
    else setMessages([]);
  }, [conversationId, loadMessages]);

  const send = useCallback(
    async (text: string, refs: AskRef[], retry: (text: string, refs: AskRef[]) => void): Promise<SendOutcome> => {
      const questionId = `local-${Date.now()}`;
      const question: AskMessage = { message_id: questionId, role: 'user', text, status: 'complete', usage: EMPTY_USAGE };
      let progress: SendProgress = { messages: [], questionId, accepted: false, conversationId: shown.current, error: null };
      const abort = new AbortController();
      controller.current = abort;
      setBusy(true);
      setMessages((current) => [...current, question]);
      try {
        await streamAsk({ text, conversationId: shown.current, refs, signal: abort.signal }, (event) => {
          const before = progress;
          progress = applyStreamEvent(progress, event);
          if (event.event === 'user_message' && before.questionId !== progress.questionId) {
            setMessages((current) => current.map((message) => (message.message_id === questionId ? { ...message, message_id: progress.questionId } : message)));
          }
          const added = progress.messages.slice(before.messages.length);
          if (added.length > 0) setMessages((current) => [...current, ...added]);
          if (progress.error) {
            toast.error(progress.error, { action: { label: 'Report', onClick: () => report('error', null) } });
          }
        });
        return { restore: false };
      } catch (error) {
        if (abort.signal.aborted) return { restore: false };
        const message = sendFailureMessage(error);
        const code = (error as { code?: string }).code ?? null;
        if (progress.accepted && progress.conversationId) {
          void loadMessages(progress.conversationId);
          toast.error(`${message} — the thread was resynced from the server.`, { action: { label: 'Report', onClick: () => report('error', code) } });
          return { restore: false };
        }
        setMessages((current) => current.filter((item) => item.message_id !== questionId));
        toast.error(message, {
          action: { label: 'Retry', onClick: () => retry(text, refs) },
          cancel: { label: 'Report', onClick: () => report('error', code) },
        });
        return { restore: true };
      } finally {
        controller.current = null;
        setBusy(false);
        if (progress.conversationId && progress.conversationId !== shown.current) showConversation(progress.conversationId);
        void loadConversations();
      }
    },
    [loadConversations, loadMessages, report, showConversation],
  );

  const stop = useCallback(() => controller.current?.abort(), []);

  const archive = useCallback(async (id: string) => {
    await apiClient.delete(`/ask/conversations/${encodeURIComponent(id)}`);
    setConversations((current) => (current ?? []).filter((conversation) => conversation.conversation_id !== id));
  }, []);

  /** Removes the messages at once; any failure reloads the conversation. */
  const deleteMessages = useCallback(
    async (ids: string[]) => {
      const id = shown.current;
      if (!id) return;
      setMessages((current) => current.filter((message) => !ids.includes(message.message_id)));
      const results = await Promise.allSettled(
        ids.map((messageId) => apiClient.delete(`/ask/conversations/${encodeURIComponent(id)}/messages/${encodeURIComponent(messageId)}`, { silent: true })),
      );
      if (results.some((result) => result.status === 'rejected')) {
        void loadMessages(id);
        toast.error("Couldn't delete the message");
      }
    },
    [loadMessages],
  );

  const settleSuggestion = useCallback((messageId: string, state: SuggestionState) => {
    setMessages((current) => current.map((message) => (message.message_id === messageId ? { ...message, suggestion_state: state } : message)));
  }, []);

  return { conversations, messages, busy, send, stop, archive, deleteMessages, settleSuggestion, loadConversations };
}
