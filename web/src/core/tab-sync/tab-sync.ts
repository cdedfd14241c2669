// Cross-tab change messages. Publishing delivers a message to every subscriber of this page and posts it on the
// broadcast channel, so every other open tab of the client (and the quick panel) hears it too.

export const TAB_SYNC_CHANNEL = 'zobrin.tab-sync';

export type TabSyncMessage =
  | { kind: 'session:changed'; session_id: string | null }
  | { kind: 'plate:changed'; plate_date?: string }
  | { kind: 'task:changed'; task_id?: string };

export type TabSyncKind = TabSyncMessage['kind'];
type Handler = (message: TabSyncMessage) => void;

interface Subscriber {
  kinds: ReadonlySet<TabSyncKind>;
  handler: Handler;
}

const subscribers = new Set<Subscriber>();
let channel: BroadcastChannel | null | undefined;

function isTabSyncMessage(value: unknown): value is TabSyncMessage {
  if (typeof value !== 'object' || value === null) return false;
  const kind = (value as { kind?: unknown }).kind;
  return kind === 'session:changed' || kind === 'plate:changed' || kind === 'task:changed';
}

function deliver(message: TabSyncMessage): void {
  for (const subscriber of [...subscribers]) {
    if (!subscriber.kinds.has(message.kind)) continue;
    try {
      subscriber.handler(message);
    } catch {
      // A failing subscriber must not keep the message from the others.
    }
  }
}

/** The page's broadcast channel, opened on first use; null where broadcast channels do not exist. */
function getChannel(): BroadcastChannel | null {
  if (channel !== undefined) return channel;
  if (typeof BroadcastChannel === 'undefined') {
    channel = null;
    return channel;
  }
  try {
    channel = new BroadcastChannel(TAB_SYNC_CHANNEL);
    channel.onmessage = (event: MessageEvent) => {
      if (isTabSyncMessage(event.data)) deliver(event.data);
    };
  } catch {
    channel = null;
  }
  return channel;
}

/** Announces a change to this page and to every other open tab. */
export function publish(message: TabSyncMessage): void {
  deliver(message);
  try {
    getChannel()?.postMessage(message);
  } catch {
    // Other tabs catch up on focus; same-page delivery already happened.
  }
}

/** Receives messages of the given kinds from this page and from other tabs; returns the unsubscribe function. */
export function subscribe(kinds: TabSyncKind | readonly TabSyncKind[], handler: Handler): () => void {
  const subscriber: Subscriber = { kinds: new Set(typeof kinds === 'string' ? [kinds] : kinds), handler };
  subscribers.add(subscriber);
  getChannel();
  return () => {
    subscribers.delete(subscriber);
  };
}
