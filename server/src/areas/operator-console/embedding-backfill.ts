import type { FastifyBaseLogger } from 'fastify';
import { type Clock, isoAt } from '../../infra/clock.js';
import { conflict } from '../../infra/errors.js';
import type { SearchEmbeddings } from '../search/search-embeddings.js';

export interface BackfillProgress {
  state: 'idle' | 'running' | 'done' | 'failed';
  /** Entries that lacked a vector when the run started. */
  total: number;
  embedded: number;
  started_at: string | null;
  finished_at: string | null;
  error: string | null;
}

const IDLE: BackfillProgress = { state: 'idle', total: 0, embedded: 0, started_at: null, finished_at: null, error: null };

/**
 * One operator-started run that embeds every search entry lacking a vector of the configured model, in the
 * background, with progress the console polls. Only one run at a time; the periodic embedding job keeps going.
 */
export class EmbeddingBackfill {
  private progress: BackfillProgress = IDLE;

  constructor(
    private readonly embeddings: SearchEmbeddings | null,
    private readonly clock: Clock,
    private readonly log: Pick<FastifyBaseLogger, 'warn'>,
  ) {}

  status(): BackfillProgress {
    return { ...this.progress };
  }

  /** Starts a run over `missing` entries; answers the progress at once, while the run goes on. */
  start(missing: number): BackfillProgress {
    const embeddings = this.embeddings;
    if (!embeddings) {
      throw conflict('NO_EMBEDDING_MODEL', 'No embedding model is configured. Set ZOBRIN_SERVER_LLM_BASE_URL and ZOBRIN_SERVER_LLM_EMBEDDING_MODEL, then restart the server.');
    }
    if (this.progress.state === 'running') return this.status();
    this.progress = { state: 'running', total: missing, embedded: 0, started_at: isoAt(this.clock.now()), finished_at: null, error: null };
    void this.run(embeddings);
    return this.status();
  }

  /** Resolves when the current run has ended; for callers that wait on it (tests, shutdown). */
  finished: Promise<void> = Promise.resolve();

  private run(embeddings: SearchEmbeddings): Promise<void> {
    this.finished = (async () => {
      try {
        for (;;) {
          const done = await embeddings.embedMissing();
          if (done === 0) break;
          this.progress = { ...this.progress, embedded: Math.min(this.progress.total, this.progress.embedded + done) };
        }
        this.progress = { ...this.progress, state: 'done', embedded: this.progress.total, finished_at: isoAt(this.clock.now()) };
      } catch (error) {
        this.log.warn({ err: error }, 'embedding backfill failed');
        this.progress = { ...this.progress, state: 'failed', finished_at: isoAt(this.clock.now()), error: (error as Error).message };
      }
    })();
    return this.finished;
  }
}
