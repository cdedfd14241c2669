import { describe, expect, it } from 'vitest';
import { createSseParser, type StreamEvent } from './sse-parser';

const RECORDED =
  ': connected\n\n' +
  'event: user_message\ndata: {"conversation_id":"conv_1","message_id":"msg_1"}\n\n' +
  'event: tool_result\ndata: {"message_id":"msg_2","tool_name":"time_spent","tool_use_id":"toolu_1",\ndata: "output":{"total_minutes":75,"note":"caf\u00e9 \u2014 ok"},"is_suggestion":false}\n\n' +
  'data: {"nameless":true}\n\n' +
  'event: error\ndata: {not json\n\n' +
  'event: assistant_message\r\ndata: {"message_id":"msg_3","blocks":[{"type":"text","text":"You spent **1h 15m**\\n\\non it."}],"finish":"EndTurn"}\r\n\r\n' +
  'event: done\ndata: {"conversation_id":"conv_1"}';

const EXPECTED: StreamEvent[] = [
  { event: 'user_message', data: { conversation_id: 'conv_1', message_id: 'msg_1' } },
  { event: 'tool_result', data: { message_id: 'msg_2', tool_name: 'time_spent', tool_use_id: 'toolu_1', output: { total_minutes: 75, note: 'café — ok' }, is_suggestion: false } },
  { event: 'assistant_message', data: { message_id: 'msg_3', blocks: [{ type: 'text', text: 'You spent **1h 15m**\n\non it.' }], finish: 'EndTurn' } },
  { event: 'done', data: { conversation_id: 'conv_1' } },
];

/** Feeds the bytes as the network would: decoded as they come, so a character may be cut in two. */
function parseInChunks(bytes: Uint8Array, cuts: number[]): StreamEvent[] {
  const events: StreamEvent[] = [];
  const parser = createSseParser((event) => events.push(event));
  const decoder = new TextDecoder();
  let from = 0;
  for (const cut of [...cuts, bytes.length]) {
    parser.push(decoder.decode(bytes.slice(from, cut), { stream: true }));
    from = cut;
  }
  parser.push(decoder.decode());
  parser.end();
  return events;
}

describe('createSseParser', () => {
  const bytes = new TextEncoder().encode(RECORDED);

  it('reads multi-line data, CR LF endings and a trailing block, and skips nameless or unparsable blocks', () => {
    expect(parseInChunks(bytes, [])).toEqual(EXPECTED);
  });

  it('reads the same events whatever byte the stream is split at', () => {
    for (let cut = 1; cut < bytes.length; cut += 1) {
      expect(parseInChunks(bytes, [cut]), `split at byte ${cut}`).toEqual(EXPECTED);
    }
  });

  it('reads the same events when every byte arrives alone', () => {
    expect(parseInChunks(bytes, Array.from({ length: bytes.length - 1 }, (_, i) => i + 1))).toEqual(EXPECTED);
  });
});
