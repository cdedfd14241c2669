import type { FastifyBaseLogger } from 'fastify';
import { HELP_ARTICLES, matchHelp } from './help-articles.js';
import type { SearchEmbeddings } from './search-embeddings.js';
import type { SearchHit, SearchRepository } from './search-repository.js';
import { ftsQuery, readsAsQuestion, trigramQuery, typoSimilarity } from './search-text.js';

export interface SearchResult {
  entity_type: string;
  entity_id: string;
  title: string;
  description: string | null;
  tags: string[];
  /** "keyword" for matches of the words, "semantic" for matches by meaning (with an embedding model), "both". */
  match_type: 'keyword' | 'semantic' | 'both';
  /** How alike the title is to the query: by meaning for semantic matches, by edits for matches despite a typo. */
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
/** Below this cosine a match by meaning is noise; at most this many are added to the keyword matches. */
const MIN_MEANING = 0.5;
const MAX_MEANING_MATCHES = 10;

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

function resultOf(hit: SearchHit, similarity?: number, matchType: SearchResult['match_type'] = 'keyword'): SearchResult {
  return {
    entity_type: hit.entity_type,
    entity_id: hit.entity_id,
    title: hit.title,
    description: hit.description ?? null,
    tags: tagsOf(hit),
    match_type: matchType,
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
 * tags and help; when the words find too little, titles alike despite a typo. With an embedding model,
 * titles close in meaning join too, and a keyword match that is also one reads "both". A new kind joins by
 * adding a source here and its address in hrefOf.
 */
export class SearchService {
  constructor(
    private readonly repository: SearchRepository,
    private readonly meaning: SearchEmbeddings | null = null,
    private readonly log: FastifyBaseLogger | null = null,
  ) {}

  async search(workspaceId: string, actorId: string, query: SearchQuery): Promise<{ data: SearchResult[]; meta: { route_to_ask: boolean; semantic: boolean } }> {
    const { text, limit } = query;
    const kinds = query.types.length === 0 ? null : query.types.map((type) => TYPE_FILTERS[type] ?? type);
    const wants = (kind: string) => kinds === null || kinds.includes(kind);
    const textKinds = kinds?.filter((kind) => !['person', 'tag', 'help'].includes(kind)) ?? null;
    const match = ftsQuery(text);
    const results: SearchResult[] = [];
    let semantic = false;
    if (match) {
      const others = [
        ...(wants('person') ? this.repository.matchMembers(workspaceId, text, 3) : []),
        ...(wants('tag') ? this.repository.matchTags(workspaceId, text, 3) : []),
      ].map((hit) => resultOf(hit));
      const help = wants('help') ? matchHelp(text, 3).map(helpResult) : [];
      const textLimit = Math.max(1, limit - others.length - help.length);
      const seen = new Map<string, SearchResult>();
      const seenIntents = new Set<string>();
      const take = (hit: SearchHit, similarity?: number, matchType?: SearchResult['match_type']) => {
        if (results.length >= textLimit || seen.has(`${hit.entity_type}:${hit.entity_id}`)) return;
        if (hit.entity_type === 'session') {
          const intent = hit.title.trim().toLowerCase();
          if (seenIntents.has(intent)) return;
          seenIntents.add(intent);
        }
        const result = resultOf(hit, similarity, matchType);
        seen.set(`${hit.entity_type}:${hit.entity_id}`, result);
        results.push(result);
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
        if (this.meaning) {
          try {
            for (const { hit, similarity } of await this.meaning.similar(workspaceId, actorId, text, textKinds, MIN_MEANING, MAX_MEANING_MATCHES)) {
              const known = seen.get(`${hit.entity_type}:${hit.entity_id}`);
              if (known) Object.assign(known, { match_type: 'both', similarity: Math.round(similarity * 100) / 100 });
              else take(hit, similarity, 'semantic');
            }
            semantic = true;
          } catch (error) {
            // The model is away: the words' matches still answer, and meta.semantic says the meaning was not used.
            this.log?.warn({ err: error }, 'semantic search unavailable');
          }
        }
      }
      results.push(...others, ...help);
    }
    return { data: results.slice(0, limit), meta: { route_to_ask: readsAsQuestion(text), semantic } };
  }
}
