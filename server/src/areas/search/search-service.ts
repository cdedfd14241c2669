import { HELP_ARTICLES, matchHelp } from './help-articles.js';
import type { SearchHit, SearchRepository } from './search-repository.js';
import { ftsQuery, readsAsQuestion, trigramQuery, typoSimilarity } from './search-text.js';

export interface SearchResult {
  entity_type: string;
  entity_id: string;
  title: string;
  description: string | null;
  tags: string[];
  /** "keyword" for matches of the words; "semantic" and "both" need an embedding model, which this server does not use yet. */
  match_type: 'keyword';
  /** How alike the title is to the query, for matches found despite a typo. */
  similarity?: number;
  verb: 'start' | 'open';
  href: string | null;
  external_url: string | null;
  status: string | null;
  project_name: string | null;
}

/** The search page's filter values and the kinds they keep. */
export const TYPE_FILTERS: Record<string, string> = {
  people: 'person', teams: 'team', plate_notes: 'plate_note', sessions: 'session', tasks: 'task', goals: 'goal',
  projects: 'project', clients: 'client', documents: 'document', tags: 'tag', help: 'help',
};

/** Kinds whose title can start a session; the others open their page. */
const STARTABLE = new Set(['session', 'plate_note', 'task']);
/** Below this likeness a typo-tolerant match is noise. */
const MIN_SIMILARITY = 0.7;

function hrefOf(hit: SearchHit): string | null {
  const id = encodeURIComponent(hit.entity_id);
  switch (hit.entity_type) {
    case 'session':
      return `/sessions/${id}`;
    case 'plate_note':
      return `/?plate_item=${id}`;
    case 'task':
      return `/tasks/${id}`;
    case 'goal':
      return `/goals/${id}`;
    case 'project':
      return `/projects/${id}`;
    case 'person':
      return `/members/${id}`;
    case 'team':
      return `/teams/${id}`;
    case 'client':
      return `/clients/${id}`;
    case 'tag':
      return `/tags?tag=${encodeURIComponent(hit.title)}`;
    default:
      return null;
  }
}

function tagsOf(hit: SearchHit): string[] {
  if (!hit.tags_json) return [];
  try {
    const tags = JSON.parse(hit.tags_json) as unknown;
    return Array.isArray(tags) ? tags.filter((tag): tag is string => typeof tag === 'string') : [];
  } catch {
    return [];
  }
}

function resultOf(hit: SearchHit, similarity?: number): SearchResult {
  return {
    entity_type: hit.entity_type,
    entity_id: hit.entity_id,
    title: hit.title,
    description: hit.description ?? null,
    tags: tagsOf(hit),
    match_type: 'keyword',
    ...(similarity === undefined ? {} : { similarity: Math.round(similarity * 100) / 100 }),
    verb: STARTABLE.has(hit.entity_type) ? 'start' : 'open',
    href: hrefOf(hit),
    external_url: null,
    status: hit.status,
    project_name: hit.project_name,
  };
}

const helpResult = (article: (typeof HELP_ARTICLES)[number]): SearchResult => ({
  entity_type: 'help', entity_id: article.id, title: article.title, description: article.description, tags: [], match_type: 'keyword',
  verb: 'open', href: article.href, external_url: null, status: null, project_name: null,
});

export interface SearchQuery {
  text: string;
  limit: number;
  /** Filter values (see TYPE_FILTERS); empty for every kind. */
  types: string[];
}

/**
 * Search across the workspace: text matches first (one entry per repeated session intent), then people,
 * tags and help; when the words find too little, titles alike despite a typo. A new kind joins by adding a
 * source here and its address in hrefOf.
 */
export class SearchService {
  constructor(private readonly repository: SearchRepository) {}

  search(workspaceId: string, actorId: string, query: SearchQuery): { data: SearchResult[]; meta: { route_to_ask: boolean; semantic: false } } {
    const { text, limit } = query;
    const kinds = query.types.length === 0 ? null : query.types.map((type) => TYPE_FILTERS[type] ?? type);
    const wants = (kind: string) => kinds === null || kinds.includes(kind);
    const textKinds = kinds?.filter((kind) => !['person', 'tag', 'help'].includes(kind)) ?? null;
    const match = ftsQuery(text);
    const results: SearchResult[] = [];
    if (match) {
      const others = [
        ...(wants('person') ? this.repository.matchMembers(workspaceId, text, 3) : []),
        ...(wants('tag') ? this.repository.matchTags(workspaceId, text, 3) : []),
      ].map((hit) => resultOf(hit));
      const help = wants('help') ? matchHelp(text, 3).map(helpResult) : [];
      const textLimit = Math.max(1, limit - others.length - help.length);
      const seen = new Set<string>();
      const seenIntents = new Set<string>();
      const take = (hit: SearchHit, similarity?: number) => {
        if (results.length >= textLimit || seen.has(`${hit.entity_type}:${hit.entity_id}`)) return;
        if (hit.entity_type === 'session') {
          const intent = hit.title.trim().toLowerCase();
          if (seenIntents.has(intent)) return;
          seenIntents.add(intent);
        }
        seen.add(`${hit.entity_type}:${hit.entity_id}`);
        results.push(resultOf(hit, similarity));
      };
      if (textKinds === null || textKinds.length > 0) {
        // Sessions repeat the same intent; fetch more than asked to fill the page after folding repeats.
        for (const hit of this.repository.matchText(workspaceId, actorId, match, text, textLimit * 4, textKinds)) take(hit);
        const trigrams = results.length < Math.min(3, textLimit) ? trigramQuery(text) : null;
        if (trigrams) {
          for (const hit of this.repository.matchTrigrams(workspaceId, actorId, trigrams, textLimit * 4, textKinds)) {
            const similarity = typoSimilarity(text, hit.title);
            if (similarity >= MIN_SIMILARITY) take(hit, similarity);
          }
        }
      }
      results.push(...others, ...help);
    }
    return { data: results.slice(0, limit), meta: { route_to_ask: readsAsQuestion(text), semantic: false } };
  }
}
