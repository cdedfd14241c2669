/**
 * A client for the OpenAI-compatible chat-completions API (llama.cpp's server, vLLM, Ollama and others speak
 * it): one streamed completion with tool calls, read chunk by chunk.
 */

export interface LanguageModelConfig {
  baseUrl: string;
  apiKey: string | null;
  chatModel: string;
  embeddingModel: string | null;
}

export type ChatMessage =
  | { role: 'system' | 'user'; content: string }
  | { role: 'assistant'; content: string | null; tool_calls?: ToolCall[] }
  | { role: 'tool'; tool_call_id: string; content: string };

export interface ToolCall {
  id: string;
  type: 'function';
  function: { name: string; arguments: string };
}

export interface ToolSpec {
  type: 'function';
  function: { name: string; description: string; parameters: Record<string, unknown> };
}

export interface Completion {
  text: string;
  toolCalls: ToolCall[];
  /** "stop", "tool_calls", "length", … as the provider said; "aborted" when cancelled. */
  finishReason: string;
  usage: { prompt_tokens: number; completion_tokens: number };
}

interface Chunk {
  choices?: Array<{
    delta?: { content?: string | null; tool_calls?: Array<{ index: number; id?: string; function?: { name?: string; arguments?: string } }> };
    finish_reason?: string | null;
  }>;
  usage?: { prompt_tokens?: number; completion_tokens?: number };
}

const endpoint = (config: LanguageModelConfig, path: string) => `${config.baseUrl.replace(/\/+$/, '')}${path}`;

function headers(config: LanguageModelConfig): Record<string, string> {
  return { 'content-type': 'application/json', ...(config.apiKey ? { authorization: `Bearer ${config.apiKey}` } : {}) };
}

/** The data payloads of a server-sent-event body, one per "data:" block, as they arrive. */
async function* eventData(body: ReadableStream<Uint8Array>): AsyncGenerator<string> {
  const decoder = new TextDecoder();
  let buffer = '';
  for await (const chunk of body as unknown as AsyncIterable<Uint8Array>) {
    buffer += decoder.decode(chunk, { stream: true }).replace(/\r\n/g, '\n');
    let split: number;
    while ((split = buffer.indexOf('\n\n')) !== -1) {
      const block = buffer.slice(0, split);
      buffer = buffer.slice(split + 2);
      const data = block.split('\n').filter((line) => line.startsWith('data:')).map((line) => line.slice(5).trimStart()).join('\n');
      if (data !== '') yield data;
    }
  }
  const rest = buffer.split('\n').filter((line) => line.startsWith('data:')).map((line) => line.slice(5).trimStart()).join('\n');
  if (rest !== '') yield rest;
}

export class ChatProviderError extends Error {}

/** One streamed completion; `signal` cancels it, and what arrived so far is returned with finish "aborted". */
export async function complete(config: LanguageModelConfig, messages: ChatMessage[], tools: ToolSpec[], signal: AbortSignal): Promise<Completion> {
  let response: Response;
  try {
    response = await fetch(endpoint(config, '/chat/completions'), {
      method: 'POST',
      headers: headers(config),
      body: JSON.stringify({ model: config.chatModel, messages, tools, stream: true, stream_options: { include_usage: true } }),
      signal,
    });
  } catch (error) {
    if (signal.aborted) return { text: '', toolCalls: [], finishReason: 'aborted', usage: { prompt_tokens: 0, completion_tokens: 0 } };
    throw new ChatProviderError(`The language model at ${config.baseUrl} could not be reached: ${(error as Error).message}`);
  }
  if (!response.ok || !response.body) throw new ChatProviderError(`The language model answered ${response.status} ${response.statusText}`);

  let text = '';
  let finishReason = 'stop';
  const usage = { prompt_tokens: 0, completion_tokens: 0 };
  const calls: Array<{ id: string; name: string; arguments: string }> = [];
  try {
    for await (const data of eventData(response.body)) {
      if (data === '[DONE]') break;
      let chunk: Chunk;
      try {
        chunk = JSON.parse(data) as Chunk;
      } catch {
        continue;
      }
      if (chunk.usage) {
        usage.prompt_tokens = chunk.usage.prompt_tokens ?? 0;
        usage.completion_tokens = chunk.usage.completion_tokens ?? 0;
      }
      const choice = chunk.choices?.[0];
      if (!choice) continue;
      if (choice.delta?.content) text += choice.delta.content;
      for (const part of choice.delta?.tool_calls ?? []) {
        const call = (calls[part.index] ??= { id: '', name: '', arguments: '' });
        if (part.id) call.id = part.id;
        if (part.function?.name) call.name += part.function.name;
        if (part.function?.arguments) call.arguments += part.function.arguments;
      }
      if (choice.finish_reason) finishReason = choice.finish_reason;
    }
  } catch (error) {
    if (!signal.aborted) throw new ChatProviderError(`The language model's answer broke off: ${(error as Error).message}`);
    finishReason = 'aborted';
  }
  const toolCalls = calls
    .filter((call) => call.name !== '')
    .map((call, index) => ({ id: call.id || `call_${index}`, type: 'function' as const, function: { name: call.name, arguments: call.arguments || '{}' } }));
  return { text, toolCalls, finishReason, usage };
}

/** Embedding vectors of the texts, in order. */
export async function embed(config: LanguageModelConfig, texts: string[], signal?: AbortSignal): Promise<number[][]> {
  if (!config.embeddingModel) throw new ChatProviderError('No embedding model is configured');
  const response = await fetch(endpoint(config, '/embeddings'), {
    method: 'POST',
    headers: headers(config),
    body: JSON.stringify({ model: config.embeddingModel, input: texts }),
    ...(signal ? { signal } : {}),
  });
  if (!response.ok) throw new ChatProviderError(`The embedding model answered ${response.status} ${response.statusText}`);
  const body = (await response.json()) as { data?: Array<{ index: number; embedding: number[] }> };
  return [...(body.data ?? [])].sort((a, b) => a.index - b.index).map((item) => item.embedding);
}
