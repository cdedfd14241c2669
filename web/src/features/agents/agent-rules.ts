/** Agent slugs, money, token counts and budget bars as the agents page states them. */

export type TokenScope = 'report_only' | 'workspace';

export interface Agent {
  actor_id: string;
  display_name: string;
  agent_slug: string;
  is_active: boolean;
  last_seen_at: string | null;
  month_cost_usd: number;
  budget_usd_monthly: number | null;
  total_cost_usd: number;
  total_tokens: number;
}

export interface ModelUsage {
  model: string;
  input_tokens: number;
  output_tokens: number;
  cache_read_tokens: number;
  cache_write_tokens: number;
  cost_usd: number;
}

export const TOKEN_SCOPES: readonly { value: TokenScope; label: string; hint: string }[] = [
  { value: 'report_only', label: 'Report only', hint: '(recommended) — can start/close its own sessions and report usage & activity. Cannot read team data.' },
  { value: 'workspace', label: 'Workspace', hint: '— full member-level access; required for the task & plate MCP tools.' },
];

const MAX_SLUG = 64;

/** Lower case; each run of characters other than letters and digits becomes "-"; no "-" at either end; at most 64. */
export function slugFrom(name: string): string {
  return name.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-+|-+$/g, '').slice(0, MAX_SLUG).replace(/-+$/g, '');
}

/** The slug after a name change: it follows the name while it is empty or still the one derived from the old name. */
export function followSlug(previousName: string, slug: string, nextName: string): string {
  return slug === '' || slug === slugFrom(previousName) ? slugFrom(nextName) : slug;
}

/** "$" with no decimals from 100 up, else two. */
export const formatUsd = (amount: number) => `$${amount >= 100 ? Math.round(amount).toLocaleString('en-US') : amount.toFixed(2)}`;

/** "{x.x}M" from a million, "{x.x}k" from a thousand, else the number. */
export function formatTokens(count: number): string {
  if (count >= 1_000_000) return `${(count / 1_000_000).toFixed(1)}M`;
  if (count >= 1_000) return `${(count / 1_000).toFixed(1)}k`;
  return String(count);
}

/** The budget bar: filled to min(100, spent / budget × 100) percent, red once the spend reaches the budget. */
export function budgetBar(spent: number, budget: number): { percent: number; over: boolean } {
  if (budget <= 0) return { percent: 100, over: spent >= budget };
  return { percent: Math.min(100, (spent / budget) * 100), over: spent >= budget };
}

/** A typed budget: empty clears it; a negative or non-numeric value is refused. */
export function parseBudget(text: string): { value: number | null } | { error: string } {
  const trimmed = text.trim();
  if (trimmed === '') return { value: null };
  const value = Number(trimmed);
  if (!/^\d*\.?\d+$/.test(trimmed) || !Number.isFinite(value) || value < 0) return { error: 'Budget must be a non-negative number' };
  return { value };
}

/** Where the token goes: an environment file, so the secret never lands in a shell command or its history. */
export const ENV_FILE_PATH = '~/.config/zobrin/agent.env';
export const envFileText = (token: string) => `ZOBRIN_API_TOKEN=${token}\n`;
export const HOOK_UP_COMMAND = `set -a; . ${ENV_FILE_PATH}; set +a; claude mcp add zobrin -e ZOBRIN_API_TOKEN="$ZOBRIN_API_TOKEN" -- zobrin mcp`;
