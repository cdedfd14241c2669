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

  /**
   * Starts a run; `countMissing` says how many entries still lack a vector. Answers the progress at once, while
   * the run goes on until none is missing, or a round leaves as many missing as before (the model answered no
   * vectors for them), which stops it as failed rather than asking again forever.
   */
  start(countMissing: () => number): BackfillProgress {
    const embeddings = this.embeddings;
    if (!embeddings) {
      throw conflict('NO_EMBEDDING_MODEL', 'No embedding model is configured. Set ZOBRIN_SERVER_LLM_BASE_URL and ZOBRIN_SERVER_LLM_EMBEDDING_MODEL, then restart the server.');
    }
    if (this.progress.state === 'running') return this.status();
    const missing = countMissing();
    this.progress = { state: 'running', total: missing, embedded: 0, started_at: isoAt(this.clock.now()), finished_at: null, error: null };
    void this.run(embeddings, countMissing, missing);
    return this.status();
  }

  /** Resolves when the current run has ended; for callers that wait on it (tests, shutdown). */
  finished: Promise<void> = Promise.resolve();

  private run(embeddings: SearchEmbeddings, countMissing: () => number, missing: number): Promise<void> {
    this.finished = (async () => {
      try {
        let left = missing;
        while (left > 0) {
          await embeddings.embedMissing();
          const now = countMissing();
          if (now >= left) throw new Error(`The embedding model returned no vectors for ${now} entries`);
          left = now;
          this.progress = { ...this.progress, embedded: Math.max(0, this.progress.total - left) };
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
