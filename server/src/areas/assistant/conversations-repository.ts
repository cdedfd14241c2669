import type { Db } from '../../infra/database.js';
import { newId } from '../../infra/secrets.js';

export interface ConversationRow {
  conversation_id: string;
  workspace_id: string;
  actor_id: string;
  title: string;
  archived_at: string | null;
  created_at: string;
  updated_at: string;
}

export interface MessageRow {
  message_id: string;
  conversation_id: string;
  position: number;
  role: 'user' | 'assistant' | 'tool';
  text: string | null;
  blocks_json: string;
  refs_json: string;
  tool_name: string | null;
  tool_use_id: string | null;
  output_json: string | null;
  is_suggestion: number;
  suggestion_state: 'pending' | 'applied' | 'dismissed' | null;
  status: 'complete' | 'interrupted';
  usage_json: string;
  created_at: string;
}

export interface NewMessage {
  role: MessageRow['role'];
  text?: string | null;
  blocks?: unknown[];
  refs?: unknown[];
  toolName?: string;
  toolUseId?: string;
  output?: unknown;
  isSuggestion?: boolean;
  status?: MessageRow['status'];
  usage?: Usage;
}

export interface Usage {
  input_tokens: number;
  output_tokens: number;
  cache_read_tokens: number;
  cache_write_tokens: number;
}

export interface AskFeedback {
  kind: string;
  surface: string;
  conversation_id: string | null;
  message_id: string | null;
  error_code: string | null;
  question: string | null;
  answer: string | null;
  details: string | null;
  share_transcript: boolean;
  notify_on_review: boolean;
}

/** Conversations and messages of the assistant, each conversation its owner's alone. */
export class ConversationsRepository {
  private readonly stmt;

  constructor(private readonly db: Db) {
    this.stmt = {
      insertConversation: db.prepare(
        'INSERT INTO ask_conversations (conversation_id, workspace_id, actor_id, title, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)',
      ),
      find: db.prepare('SELECT * FROM ask_conversations WHERE conversation_id = ? AND actor_id = ? AND archived_at IS NULL'),
      list: db.prepare('SELECT * FROM ask_conversations WHERE actor_id = ? AND archived_at IS NULL ORDER BY updated_at DESC LIMIT ?'),
      archive: db.prepare('UPDATE ask_conversations SET archived_at = ? WHERE conversation_id = ? AND actor_id = ? AND archived_at IS NULL'),
      touch: db.prepare('UPDATE ask_conversations SET updated_at = ? WHERE conversation_id = ?'),
      messages: db.prepare('SELECT * FROM ask_messages WHERE conversation_id = ? ORDER BY position'),
      insertMessage: db.prepare(
        `INSERT INTO ask_messages (message_id, conversation_id, position, role, text, blocks_json, refs_json, tool_name, tool_use_id, output_json,
           is_suggestion, suggestion_state, status, usage_json, created_at)
         VALUES (@messageId, @conversationId, (SELECT COALESCE(MAX(position), 0) + 1 FROM ask_messages WHERE conversation_id = @conversationId),
           @role, @text, @blocks, @refs, @toolName, @toolUseId, @output, @isSuggestion, @suggestionState, @status, @usage, @now)`,
      ),
      findMessage: db.prepare(
        `SELECT m.* FROM ask_messages m JOIN ask_conversations c ON c.conversation_id = m.conversation_id
          WHERE m.message_id = ? AND c.actor_id = ? AND c.archived_at IS NULL`,
      ),
      deleteMessage: db.prepare('DELETE FROM ask_messages WHERE message_id = ? AND conversation_id = ?'),
      setSuggestionState: db.prepare("UPDATE ask_messages SET suggestion_state = ? WHERE message_id = ? AND suggestion_state = 'pending'"),
      insertFeedback: db.prepare(
        `INSERT INTO ask_feedback (feedback_id, workspace_id, actor_id, kind, surface, conversation_id, message_id, error_code, question, answer,
           details, share_transcript, notify_on_review, created_at)
         VALUES (@feedbackId, @workspaceId, @actorId, @kind, @surface, @conversation_id, @message_id, @error_code, @question, @answer,
           @details, @share, @notify, @now)`,
      ),
    };
  }

  createConversation(workspaceId: string, actorId: string, title: string, now: string): ConversationRow {
    const conversationId = newId('conv');
    this.stmt.insertConversation.run(conversationId, workspaceId, actorId, title, now, now);
    return this.find(actorId, conversationId)!;
  }

  find(actorId: string, conversationId: string): ConversationRow | null {
    return (this.stmt.find.get(conversationId, actorId) as ConversationRow | undefined) ?? null;
  }

  list(actorId: string, limit: number): ConversationRow[] {
    return this.stmt.list.all(actorId, limit) as ConversationRow[];
  }

  archive(actorId: string, conversationId: string, now: string): boolean {
    return this.stmt.archive.run(now, conversationId, actorId).changes > 0;
  }

  messages(conversationId: string): MessageRow[] {
    return this.stmt.messages.all(conversationId) as MessageRow[];
  }

  append(conversationId: string, message: NewMessage, now: string): MessageRow {
    const messageId = newId('msg');
    this.db.transaction(() => {
      this.stmt.insertMessage.run({
        messageId, conversationId, now,
        role: message.role,
        text: message.text ?? null,
        blocks: JSON.stringify(message.blocks ?? []),
        refs: JSON.stringify(message.refs ?? []),
        toolName: message.toolName ?? null,
        toolUseId: message.toolUseId ?? null,
        output: message.output === undefined ? null : JSON.stringify(message.output),
        isSuggestion: message.isSuggestion ? 1 : 0,
        suggestionState: message.isSuggestion ? 'pending' : null,
        status: message.status ?? 'complete',
        usage: JSON.stringify(message.usage ?? { input_tokens: 0, output_tokens: 0, cache_read_tokens: 0, cache_write_tokens: 0 }),
      });
      this.stmt.touch.run(now, conversationId);
    })();
    return this.findMessageById(messageId)!;
  }

  private findMessageById(messageId: string): MessageRow | null {
    return (this.db.prepare('SELECT * FROM ask_messages WHERE message_id = ?').get(messageId) as MessageRow | undefined) ?? null;
  }

  /** A message of one of the actor's conversations. */
  findMessage(actorId: string, messageId: string): MessageRow | null {
    return (this.stmt.findMessage.get(messageId, actorId) as MessageRow | undefined) ?? null;
  }

  deleteMessage(conversationId: string, messageId: string): boolean {
    return this.stmt.deleteMessage.run(messageId, conversationId).changes > 0;
  }

  /** Moves a pending suggestion to its final state; false when it was no longer pending. */
  settleSuggestion(messageId: string, state: 'applied' | 'dismissed'): boolean {
    return this.stmt.setSuggestionState.run(state, messageId).changes > 0;
  }

  addFeedback(workspaceId: string, actorId: string, feedback: AskFeedback, now: string): string {
    const feedbackId = newId('afb');
    this.stmt.insertFeedback.run({
      ...feedback, feedbackId, workspaceId, actorId, now, share: feedback.share_transcript ? 1 : 0, notify: feedback.notify_on_review ? 1 : 0,
    });
    return feedbackId;
  }
}
