// Records of the assistant as the server sends them.

export interface Usage {
  input_tokens: number;
  output_tokens: number;
  cache_read_tokens: number;
  cache_write_tokens: number;
}

export type Block = { type: 'text'; text: string } | { type: 'tool_use'; id: string; name: string; input?: unknown } | { type: string; [key: string]: unknown };

export type SuggestionState = 'pending' | 'applied' | 'dismissed';

export interface AskMessage {
  message_id: string;
  role: 'user' | 'assistant' | 'tool';
  text?: string | null;
  blocks?: Block[];
  tool_name?: string | null;
  tool_use_id?: string | null;
  output?: unknown;
  is_suggestion?: boolean;
  suggestion_state?: SuggestionState | null;
  status: 'complete' | 'interrupted';
  usage?: Usage;
  created_at?: string;
}

export interface Conversation {
  conversation_id: string;
  title: string;
  updated_at: string;
  created_at?: string;
}

/** A person or thing tagged in the question with "@" or "#". */
export interface AskRef {
  type: string;
  id: string;
  label: string;
  handle: string | null;
}

export interface SuggestionChange {
  field: string;
  label: string;
  before: string | null;
  after: string | null;
}

export interface SuggestionOutput {
  kind: string;
  summary: string;
  payload?: { changes?: SuggestionChange[] };
}

export const EMPTY_USAGE: Usage = { input_tokens: 0, output_tokens: 0, cache_read_tokens: 0, cache_write_tokens: 0 };
