import type { Db } from '../../infra/database.js';

export interface ModelCall {
  workspaceId: string;
  provider: string;
  model: string;
  feature: string;
  inputTokens: number;
  outputTokens: number;
}

export interface ModelUsageRow {
  day: string;
  workspace_id: string;
  workspace_name: string | null;
  provider: string;
  model: string;
  feature: string;
  calls: number;
  input_tokens: number;
  output_tokens: number;
}

/** Model calls summed per day, workspace, provider, model and feature. */
export class ModelUsageRepository {
  private readonly stmt;

  constructor(db: Db) {
    this.stmt = {
      add: db.prepare(
        `INSERT INTO model_usage_daily (day, workspace_id, provider, model, feature, calls, input_tokens, output_tokens)
         VALUES (@day, @workspaceId, @provider, @model, @feature, @calls, @inputTokens, @outputTokens)
         ON CONFLICT (day, workspace_id, provider, model, feature) DO UPDATE SET
           calls = calls + excluded.calls, input_tokens = input_tokens + excluded.input_tokens, output_tokens = output_tokens + excluded.output_tokens`,
      ),
      between: db.prepare(
        `SELECT u.day, u.workspace_id, w.name AS workspace_name, u.provider, u.model, u.feature, u.calls, u.input_tokens, u.output_tokens
           FROM model_usage_daily u LEFT JOIN workspaces w ON w.workspace_id = u.workspace_id
          WHERE u.day BETWEEN @from AND @to AND (@workspaceId IS NULL OR u.workspace_id = @workspaceId)
          ORDER BY u.day DESC, u.workspace_id, u.provider, u.model, u.feature LIMIT @limit`,
      ),
    };
  }

  /** Adds calls to the day's sums; `calls` defaults to one. */
  add(call: ModelCall & { calls?: number }, day: string): void {
    this.stmt.add.run({ ...call, calls: call.calls ?? 1, day });
  }

  between(from: string, to: string, workspaceId: string | null, limit: number): ModelUsageRow[] {
    return this.stmt.between.all({ from, to, workspaceId, limit }) as ModelUsageRow[];
  }
}

/** The provider a model call went to, as the host of its configured base URL ("127.0.0.1:8080"). */
export function modelProvider(baseUrl: string): string {
  try {
    return new URL(baseUrl).host || baseUrl;
  } catch {
    return baseUrl;
  }
}
