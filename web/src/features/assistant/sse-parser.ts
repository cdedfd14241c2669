/** One server-sent event: its name and its parsed JSON data. */
export interface StreamEvent {
  event: string;
  data: unknown;
}

/**
 * Reads an event stream in chunks of any size: blocks end at a blank line, "event:" names the block, the
 * "data:" lines are joined and parsed as JSON. A block without a name or with data that does not parse is
 * skipped; text left when the stream ends is read as a last block.
 */
export function createSseParser(onEvent: (event: StreamEvent) => void) {
  let buffer = '';

  const readBlock = (block: string) => {
    let name = '';
    const data: string[] = [];
    for (const line of block.split('\n')) {
      if (line.startsWith('event:')) name = line.slice(6).trim();
      else if (line.startsWith('data:')) data.push(line.slice(5).replace(/^ /, ''));
    }
    if (name === '' || data.length === 0) return;
    let parsed: unknown;
    try {
      parsed = JSON.parse(data.join('\n'));
    } catch {
      return;
    }
    onEvent({ event: name, data: parsed });
  };

  return {
    push(chunk: string) {
      buffer += chunk;
      // A CR LF pair may arrive split over two chunks: only a CR that is not the buffer's last character is settled.
      buffer = buffer.replace(/\r\n|\r(?!$)/g, '\n');
      let split: number;
      while ((split = buffer.indexOf('\n\n')) !== -1) {
        readBlock(buffer.slice(0, split));
        buffer = buffer.slice(split + 2);
      }
    },
    end() {
      const rest = buffer.replace(/\r/g, '\n').trim();
      buffer = '';
      if (rest !== '') readBlock(rest);
    },
  };
}
