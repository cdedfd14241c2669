// Stands in for the command-line tool's side of the hand-off: a loopback HTTP listener that waits for the
// browser to bring the one-time code to /callback, as the tool does after printing its sign-in link.
import http from 'node:http';
import type { AddressInfo } from 'node:net';

export interface TerminalCallback {
  port: number;
  /** Resolves with the `code` of the first request to /callback. */
  code: Promise<string>;
  close(): Promise<void>;
}

export async function listenForTerminalCallback(): Promise<TerminalCallback> {
  let deliver!: (code: string) => void;
  const code = new Promise<string>((resolve) => (deliver = resolve));
  const server = http.createServer((request, response) => {
    const url = new URL(request.url ?? '/', 'http://127.0.0.1');
    const received = url.searchParams.get('code');
    if (url.pathname !== '/callback' || !received) {
      response.writeHead(404).end();
      return;
    }
    deliver(received);
    response.writeHead(200, { 'content-type': 'text/plain' }).end('Signed in. You can close this tab.');
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: (server.address() as AddressInfo).port,
    code,
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}
