import { ApiError } from '../../core/api/api-client';
import { notSignedInError } from '../../core/api/api-error';
import { getAccessToken } from '../../core/api/token-store';
import { SERVER_ORIGIN } from '../../core/config';
import type { AskRef } from './ask-types';
import { createSseParser, type StreamEvent } from './sse-parser';

export interface AskRequest {
  text: string;
  conversationId: string | null;
  refs: AskRef[];
  signal: AbortSignal;
}

async function refusal(response: Response): Promise<ApiError> {
  let error: { code?: unknown; message?: unknown } = {};
  try {
    error = ((await response.json()) as { error?: typeof error })?.error ?? {};
  } catch {
    // No readable body: the status speaks for itself.
  }
  return new ApiError(
    response.status,
    typeof error.code === 'string' ? error.code : 'UNKNOWN',
    typeof error.message === 'string' ? error.message : response.statusText,
  );
}

/**
 * Sends a question and reads the answer's event stream, calling `onEvent` for each event as it arrives.
 * It is a raw request, not through apiClient: the answer is a stream, not one JSON body.
 */
export async function streamAsk({ text, conversationId, refs, signal }: AskRequest, onEvent: (event: StreamEvent) => void): Promise<void> {
  const token = getAccessToken();
  if (!token) throw notSignedInError();
  const response = await fetch(`${SERVER_ORIGIN}/v1/ask/messages`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}`, Accept: 'text/event-stream' },
    body: JSON.stringify({ text, conversation_id: conversationId, refs }),
    signal,
  });
  if (!response.ok || !response.body) throw await refusal(response);
  const parser = createSseParser(onEvent);
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parser.push(decoder.decode(value, { stream: true }));
  }
  parser.push(decoder.decode());
  parser.end();
}
