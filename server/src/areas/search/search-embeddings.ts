import type { Db } from '../../infra/database.js';
import type { JobRunner } from '../../infra/jobs.js';
import type { Scheduler } from '../../infra/scheduler.js';
import { embed, type LanguageModelConfig } from '../assistant/chat-provider.js';
import { modelProvider, type ModelUsageRepository } from '../assistant/model-usage-repository.js';
import { isoAt, type Clock } from '../../infra/clock.js';
import type { SearchHit } from './search-repository.js';

export const EMBED_TITLES_JOB = 'search.embed-titles';
const BATCH = 64;
/** Batches per run; what is left is picked up by the next run, so one run never holds the jobs runner long. */
const BATCHES_PER_RUN = 16;
/** Semantic matching compares the query with this many of the workspace's most recently changed records. */
const SEMANTIC_CANDIDATES = 5_000;

const toBlob = (vector: number[]) => Buffer.from(new Float32Array(vector).buffer);
const fromBlob = (blob: Buffer) => new Float32Array(blob.buffer, blob.byteOffset, blob.byteLength / 4);

/** Cosine similarity of two vectors of the same length (0 when either is empty). */
export function cosine(a: ArrayLike<number>, b: ArrayLike<number>): number {
  let dot = 0;
  let left = 0;
  let right = 0;
  for (let i = 0; i < Math.min(a.length, b.length); i += 1) {
    dot += a[i]! * b[i]!;
    left += a[i]! * a[i]!;
    right += b[i]! * b[i]!;
  }
  return left === 0 || right === 0 ? 0 : dot / Math.sqrt(left * right);
}

/**
 * Vectors of the searchable titles, made in the background by the configured embedding model and compared
 * here, in the server, with the query's vector.
 */
export class SearchEmbeddings {
  private readonly stmt;

  constructor(
    db: Db,
    private readonly config: LanguageModelConfig & { embeddingModel: string },
    private readonly usage: { clock: Clock; modelUsage: ModelUsageRepository },
  ) {
    this.stmt = {
      missing: db.prepare(
        `SELECT e.entry_id, e.title, e.workspace_id FROM search_entries e LEFT JOIN search_embeddings v ON v.entry_id = e.entry_id
          WHERE v.entry_id IS NULL OR v.model <> ? LIMIT ?`,
      ),
      save: db.prepare('INSERT OR REPLACE INTO search_embeddings (entry_id, model, vector) VALUES (?, ?, ?)'),
      candidates: db.prepare(
        `SELECT e.entity_type, e.entity_id, e.title, e.status, p.name AS project_name, e.updated_at, t.description AS description,
                s.user_tags_json AS tags_json, v.vector
           FROM search_entries e
           JOIN search_embeddings v ON v.entry_id = e.entry_id AND v.model = @model
           LEFT JOIN projects p ON p.project_id = e.project_id
           LEFT JOIN tasks t ON e.entity_type = 'task' AND t.task_id = e.entity_id
           LEFT JOIN sessions s ON e.entity_type = 'session' AND s.session_id = e.entity_id
          WHERE e.workspace_id = @workspaceId AND (e.actor_id IS NULL OR e.actor_id = @actorId)
            AND (@types IS NULL OR e.entity_type IN (SELECT value FROM json_each(@types)))
          ORDER BY e.updated_at DESC LIMIT ${SEMANTIC_CANDIDATES}`,
      ),
    };
  }

  /** Registers the background job and keeps it coming back while titles lack vectors. */
  schedule(jobs: JobRunner, scheduler: Scheduler): void {
    jobs.handle(EMBED_TITLES_JOB, async () => {
      await this.embedMissing(jobs);
    });
    const queue = () => void jobs.schedule(EMBED_TITLES_JOB, {}, { delayMs: 0, key: EMBED_TITLES_JOB });
    queue();
    scheduler.every('search-embeddings', 60_000, queue);
  }

  /** Embeds titles without a vector (or with another model's), a few batches per run. */
  async embedMissing(jobs?: JobRunner): Promise<number> {
    let done = 0;
    for (let batch = 0; batch < BATCHES_PER_RUN; batch += 1) {
      const rows = this.stmt.missing.all(this.config.embeddingModel, BATCH) as Array<{ entry_id: number; title: string; workspace_id: string }>;
      if (rows.length === 0) return done;
      const vectors = await embed(this.config, rows.map((row) => row.title));
      this.recordCall(new Set(rows.map((row) => row.workspace_id)));
      rows.forEach((row, index) => vectors[index] && this.stmt.save.run(row.entry_id, this.config.embeddingModel, toBlob(vectors[index]!)));
      done += rows.length;
    }
    jobs?.schedule(EMBED_TITLES_JOB, {}, { delayMs: 1_000, key: EMBED_TITLES_JOB });
    return done;
  }

  /** Counts one embedding call against each workspace whose titles it carried; the provider answers no token counts here. */
  private recordCall(workspaceIds: Set<string>): void {
    const day = isoAt(this.usage.clock.now()).slice(0, 10);
    const provider = modelProvider(this.config.baseUrl);
    for (const workspaceId of workspaceIds) {
      this.usage.modelUsage.add({ workspaceId, provider, model: this.config.embeddingModel, feature: 'search-embeddings', inputTokens: 0, outputTokens: 0 }, day);
    }
  }

  /** Records whose title means something close to the query, most alike first, with their likeness. */
  async similar(workspaceId: string, actorId: string, query: string, types: string[] | null, minimum: number, limit: number): Promise<Array<{ hit: SearchHit; similarity: number }>> {
    const [vector] = await embed(this.config, [query], AbortSignal.timeout(3_000));
    if (!vector) return [];
    const rows = this.stmt.candidates.all({ workspaceId, actorId, model: this.config.embeddingModel, types: types === null ? null : JSON.stringify(types) }) as Array<SearchHit & { vector: Buffer }>;
    return rows
      .map(({ vector: blob, ...hit }) => ({ hit, similarity: cosine(vector, fromBlob(blob)) }))
      .filter((match) => match.similarity >= minimum)
      .sort((a, b) => b.similarity - a.similarity)
      .slice(0, limit);
  }
}
