// How the answer's stream events change the shown messages, and how a failed send is told: pure, so tested alone.
import { ApiError } from '../../core/api/api-client';
import { type AskMessage, type Block, EMPTY_USAGE, type Usage } from './ask-types';
import type { StreamEvent } from './sse-parser';

export interface SendProgress {
  messages: AskMessage[];
  /** The local id of the question until the server accepts it, then its real id. */
  questionId: string;
  /** True once "user_message" arrived: the server has the question. */
  accepted: boolean;
  /** The conversation the server named, if any. */
  conversationId: string | null;
  /** A stream "error" event's text, for the caller to show. */
  error: string | null;
}

type Data = Record<string, unknown>;
const str = (value: unknown) => (typeof value === 'string' ? value : '');

/** Applies one stream event; an "error" event does not end the send. */
export function applyStreamEvent(progress: SendProgress, { event, data }: StreamEvent): SendProgress {
  const payload = (data ?? {}) as Data;
  switch (event) {
    case 'user_message': {
      const messageId = str(payload.message_id);
      return {
        ...progress,
        accepted: true,
        conversationId: str(payload.conversation_id) || progress.conversationId,
        questionId: messageId || progress.questionId,
        messages: progress.messages.map((message) => (message.message_id === progress.questionId && messageId ? { ...message, message_id: messageId } : message)),
        error: null,
      };
    }
    case 'tool_result': {
      const isSuggestion = payload.is_suggestion === true;
      const message: AskMessage = {
        message_id: str(payload.message_id),
        role: 'tool',
        tool_name: str(payload.tool_name),
        tool_use_id: str(payload.tool_use_id),
        output: payload.output,
        is_suggestion: isSuggestion,
        suggestion_state: isSuggestion ? 'pending' : null,
        status: 'complete',
      };
      return { ...progress, messages: [...progress.messages, message], error: null };
    }
    case 'assistant_message': {
      const message: AskMessage = {
        message_id: str(payload.message_id),
        role: 'assistant',
        blocks: Array.isArray(payload.blocks) ? (payload.blocks as Block[]) : [],
        status: payload.finish === 'EndTurn' ? 'complete' : 'interrupted',
        usage: (payload.usage as Usage | undefined) ?? EMPTY_USAGE,
      };
      return { ...progress, messages: [...progress.messages, message], error: null };
    }
    case 'error':
      return { ...progress, error: str(payload.message) || 'Something went wrong' };
    case 'done':
      return { ...progress, conversationId: str(payload.conversation_id) || progress.conversationId, error: null };
    default:
      return { ...progress, error: null };
  }
}

export const UNAVAILABLE_MESSAGE = 'The assistant is temporarily unavailable — please try again in a moment.';

/** The text of a failed send: server faults are told as unavailability, others by their own message. */
export function sendFailureMessage(error: unknown): string {
  if (error instanceof ApiError && error.status >= 500) return UNAVAILABLE_MESSAGE;
  if (error instanceof Error && error.message) return error.message;
  return 'Failed to send';
}

/** The conversation the panel shows for an `ask` value: "1" and "new" show a new one. */
export function shownConversation(ask: string | null): string | null {
  return ask === null || ask === '1' || ask === 'new' ? null : ask;
}

/** With `ask` = "1", the stored last conversation when the list still has it. */
export function resumedConversation(ask: string | null, listed: Array<{ conversation_id: string }>, last: string | null): string | null {
  if (ask !== '1' || !last) return null;
  return listed.some((conversation) => conversation.conversation_id === last) ? last : null;
}
