// The updater facility: check for an update, download and install it with progress, release its handle.
import { invoke } from './core';
import { listen } from './event';

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string | null;
  body?: string | null;
}

let nextProgressChannel = 0;

/** An offered update, held by the shell under `rid` until it is closed. */
export class Update {
  readonly rid: number;
  readonly currentVersion: string;
  readonly version: string;
  readonly date: string | null;
  readonly body: string | null;

  constructor(metadata: UpdateMetadata) {
    this.rid = metadata.rid;
    this.currentVersion = metadata.currentVersion;
    this.version = metadata.version;
    this.date = metadata.date ?? null;
    this.body = metadata.body ?? null;
  }

  /**
   * Downloads, verifies and installs the update. Progress messages arrive as shell events on a channel named
   * for this call, passed to the facility as `onEvent`.
   */
  async downloadAndInstall(onEvent: (event: DownloadEvent) => void): Promise<void> {
    const channel = `zobrin://updater-progress/${this.rid}/${nextProgressChannel++}`;
    const stopListening = listen<DownloadEvent>(channel, onEvent);
    try {
      await invoke('plugin:updater|download_and_install', { rid: this.rid, onEvent: channel });
    } finally {
      stopListening();
    }
  }

  close(): Promise<void> {
    return invoke('plugin:resources|close', { rid: this.rid });
  }
}

/** Asks the update endpoint; resolves with the offered update, or null when there is none. */
export async function check(): Promise<Update | null> {
  const metadata = await invoke<UpdateMetadata | null>('plugin:updater|check');
  return metadata ? new Update(metadata) : null;
}
