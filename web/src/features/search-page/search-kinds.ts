// What the search page shows: the kinds in display order, their filters, and how a chosen result acts.

export interface SearchResult {
  entity_type: string;
  entity_id: string;
  title: string;
  description?: string | null;
  project_name?: string | null;
  status?: string | null;
  tags?: string[] | null;
  match_type?: string;
  similarity?: number | null;
  verb?: string | null;
  href?: string | null;
  external_url?: string | null;
}

export const KINDS = [
  { type: 'person', heading: 'People', filter: 'people' },
  { type: 'team', heading: 'Teams', filter: 'teams' },
  { type: 'plate_note', heading: 'My Plate', filter: 'plate_notes' },
  { type: 'session', heading: 'Sessions', filter: 'sessions' },
  { type: 'task', heading: 'Tasks', filter: 'tasks' },
  { type: 'goal', heading: 'Goals', filter: 'goals' },
  { type: 'project', heading: 'Projects', filter: 'projects' },
  { type: 'client', heading: 'Clients', filter: 'clients' },
  { type: 'document', heading: 'Documents', filter: 'documents' },
  { type: 'tag', heading: 'Tags', filter: 'tags' },
  { type: 'help', heading: 'Help', filter: 'help' },
] as const;

export type Kind = (typeof KINDS)[number];

/** The results grouped by kind in display order, each in the server's order; unknown kinds are left out. */
export function groupResults(results: SearchResult[]): Array<{ kind: Kind; results: SearchResult[] }> {
  return KINDS.map((kind) => ({ kind, results: results.filter((result) => result.entity_type === kind.type) })).filter((group) => group.results.length > 0);
}

/** The request for a search: the trimmed text, 50 results, and the selected filters joined by commas. */
export function searchPath(text: string, filters: string[]): string {
  const types = KINDS.map((kind) => kind.filter).filter((filter) => filters.includes(filter));
  return `/search?q=${encodeURIComponent(text.trim())}&limit=50${types.length ? `&types=${types.join(',')}` : ''}`;
}

export type ResultAction = { kind: 'external'; url: string } | { kind: 'start'; title: string } | { kind: 'navigate'; href: string } | { kind: 'none' };

/** An external address wins, then the verb "start", then the result's own page. */
export function actionOf(result: SearchResult): ResultAction {
  if (result.external_url) return { kind: 'external', url: result.external_url };
  if (result.verb === 'start') return { kind: 'start', title: result.title };
  if (result.href) return { kind: 'navigate', href: result.href };
  return { kind: 'none' };
}

/** The verb as the card shows it: "open" when absent, with a capital first letter. */
export const verbLabel = (verb: string | null | undefined) => {
  const word = verb || 'open';
  return word[0]!.toUpperCase() + word.slice(1);
};

/**
 * Background and text of a match-type chip: the palette's track, moss-soft and reed-soft behind the text
 * tokens of the same hue that keep AA contrast (the palette's muted, moss and reed fall just short on them).
 */
export function matchColours(matchType: string | undefined): { background: string; color: string } {
  if (matchType === 'semantic') return { background: 'var(--moss-soft)', color: 'var(--text-success)' };
  if (matchType === 'both') return { background: 'var(--reed-soft)', color: 'var(--text-warning)' };
  return { background: 'var(--track)', color: 'var(--text-muted)' };
}
